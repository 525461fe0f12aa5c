#include "MainWindowPictures.h"

#include "ScopedEnv.h"
#include "dialogs/SelectFromListDlg.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/TimeSlotDlg.h"
#include "gui/TessaryMain.h"
#include "platform/FileSystem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{

class TPictures
{
public:
    TPictures(const QString &folder, const QString &language) : FFolder(folder), FLanguage(language)
    {
    }

    void Save(const char *state, QWidget *window)
    {
        const QString file = FFolder + QStringLiteral("/main-") + QString::fromLatin1(state) +
                             u'-' + FLanguage + QStringLiteral(".png");
        if (window->grab().save(file))
            ++FSaved;
        else
            fprintf(stderr, "cannot save %s\n", qPrintable(file));
    }
    int Saved() const { return FSaved; }

private:
    QString FFolder;
    QString FLanguage;
    int FSaved = 0;
};

constexpr int SourceFiles = 3000;

void MakeSourceTree(const QString &root)
{
    for (int i = 0; i < SourceFiles; ++i) {
        const QString folder = root + QStringLiteral("/photos/%1").arg(2020 + i % 5);
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QChar(u'0')));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(2048, 'x'));
    }
}

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The picture during the run must show it under way, also where the files
// are copied within a report or two of the job. From a third of the files
// on, each copy waits a little in the call that sets its permission bits (a
// seam of the platform) until that picture is saved: the run goes on, and
// reports, at a slow pace until then, and cannot end before.
class TRunHold
{
public:
    TRunHold()
    {
        gFiles = 0;
        gSaved = false;
        gReal = ReplaceSetPermissionsCall(SetPermissions);
    }
    ~TRunHold() { ReplaceSetPermissionsCall(gReal); }
    TRunHold(const TRunHold &) = delete;
    TRunHold &operator=(const TRunHold &) = delete;

    // The picture is saved: the run goes on at its own pace.
    static void Release() { gSaved = true; }

private:
    static int SetPermissions(int fd, mode_t mode)
    {
        if (++gFiles >= SourceFiles / 3 && !gSaved)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return gReal(fd, mode);
    }

    static inline std::atomic<int> gFiles = 0;
    static inline std::atomic<bool> gSaved = false;
    static inline TSetPermissionsCall gReal = nullptr;
};

} // namespace

int ShootMainWindow(const QString &folder, const QString &language)
{
    QTemporaryDir tree;
    // The window starts from the settings of a new user, and its run keeps
    // its record (and would keep its trash) in the tree: the pictures read
    // and change nothing in the home of whoever makes them.
    ScopedEnv env;
    env.Set("XDG_CONFIG_HOME", tree.filePath(QStringLiteral("config")));
    env.Set("XDG_DATA_HOME", tree.filePath(QStringLiteral("data")));
    env.Set("XDG_STATE_HOME", tree.filePath(QStringLiteral("state")));
    MakeSourceTree(tree.path());
    TPictures pictures(folder, language);
    {
        TMainForm form;
        form.SetDialogs({new TSelectFromListDialog(&form), new TShellDirDialog(&form),
                         new TTimeSlotDialog(&form)});
        form.findChild<QComboBox *>(QStringLiteral("edSource"))
            ->setEditText(tree.filePath(QStringLiteral("photos/")));
        form.findChild<QComboBox *>(QStringLiteral("edFilter"))
            ->setEditText(QStringLiteral("*.jpg"));
        form.findChild<QComboBox *>(QStringLiteral("edDest"))
            ->setEditText(tree.filePath(QStringLiteral("photos/flat")));
        form.show();
        Settle();
        pictures.Save("before", &form);
        auto *pages = form.findChild<QTabWidget *>(QStringLiteral("pcOptions"));
        pages->setCurrentIndex(1);
        Settle();
        pictures.Save("duplicates", &form);
        // The same page with its rename choice at work.
        form.findChild<QRadioButton *>(QStringLiteral("rbRetainAll"))->click();
        form.findChild<QComboBox *>(QStringLiteral("cbxRename"))->setCurrentIndex(1);
        for (const char *box : {"cbCompanions", "cbSkipIdentical"})
            form.findChild<QCheckBox *>(QString::fromLatin1(box))->setChecked(true);
        Settle();
        pictures.Save("duplicates-all", &form);
        form.findChild<QRadioButton *>(QStringLiteral("rbRetainRecent"))->click();
        form.findChild<QRadioButton *>(QStringLiteral("rbOlder"))->click();
        pages->setCurrentWidget(form.findChild<QWidget *>(QStringLiteral("tsTime")));
        Settle();
        pictures.Save("time-comparison", &form);
        pages->setCurrentIndex(0);

        auto *progress = form.findChild<QProgressBar *>(QStringLiteral("Progress"));
        const TRunHold hold;
        bool during = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (progress->isVisible() && progress->value() > 0) {
                watch.stop();
                pictures.Save("during", &form);
                during = true;
                TRunHold::Release();
            }
        });
        watch.start();
        form.findChild<QPushButton *>(QStringLiteral("btCopy"))->click();
        while (form.Running()) // the run is a job of its own
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!during)
            fprintf(stderr, "no picture during the run: it showed no progress\n");
        Settle();
        pictures.Save("after", &form);
    }
    return pictures.Saved();
}
