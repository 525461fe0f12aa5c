/*
 * Gives a test a main window on a settings tree of its own and drives it through the Qt event
 * loop. The constructor redirects the XDG folders before any window exists; a test may then write
 * the settings file, open the window, click its buttons and destroy it to have the settings
 * written. Waiting goes through WaitUntil, which keeps handling events until a condition holds.
 */
#include "MainFormFixture.h"

#include "dialogs/SelectFromListDlg.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/TimeSlotDlg.h"
#include "frame/InitProg.h"
#include "platform/IniFile.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

bool WaitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

MainFormTest::MainFormTest()
{
    Env.Set("XDG_CONFIG_HOME", Tree.MakeFolder(QStringLiteral("config")));
    // The run records of this test's runs, and no other's.
    Env.Set("XDG_STATE_HOME", Tree.MakeFolder(QStringLiteral("state")));
}

MainFormTest::~MainFormTest()
{
    FForm.reset();
}

QString MainFormTest::IniPath() const
{
    return Tree.Path(QStringLiteral("config/Velmora/")) + ProgName() + QStringLiteral(".ini");
}

void MainFormTest::WriteIni(const QString &text) const
{
    QDir().mkpath(Tree.Path(QStringLiteral("config/Velmora")));
    QFile file(IniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

QString MainFormTest::ReadIni() const
{
    return QString::fromUtf8(TempTree::Read(IniPath()));
}

QString MainFormTest::IniValue(const QString &section, const QString &key) const
{
    const TIniFile ini(IniPath());
    return ini.ReadString(section, key, QStringLiteral("<missing>"));
}

// Call Destroy before a second Open: the assignment builds the new window before the old one goes,
// too early to read what the old one writes on its end.
TMainForm &MainFormTest::Open()
{
    FForm = std::make_unique<TMainForm>();
    TMainDialogs dialogs;
    // The form owns the dialogs as their Qt parent, so resetting FForm deletes them too.
    dialogs.List = new TSelectFromListDialog(FForm.get());
    dialogs.Picker = new TShellDirDialog(FForm.get());
    dialogs.TimeSlot = new TTimeSlotDialog(FForm.get());
    FForm->SetDialogs(dialogs);
    return *FForm;
}

void MainFormTest::Destroy()
{
    FForm.reset();
}

void MainFormTest::RunAndWait(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([this] { return !FForm->Running(); })) << "the run did not end";
}
