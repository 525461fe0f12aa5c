// Whole runs through the main window on real folders: Start to the status
// line, Stop during a run, closing the window during a run.

#include "MainFormFixture.h"
#include "ModalScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace
{

void SetText(QComboBox *combo, const QString &text)
{
    combo->setEditText(text);
}

// Acts once, as soon as the run has copied a few files.
class DuringCopy : public QObject
{
    Q_OBJECT

public:
    DuringCopy(TMainForm &form, std::function<void()> act) : FAct(std::move(act))
    {
        FTimer.setInterval(0);
        connect(&FTimer, &QTimer::timeout, this, [this, &form] {
            // "Copy files:" and three copied files.
            if (form.Running() && form.LogLines().size() >= 4) {
                FTimer.stop();
                FAct();
            }
        });
        FTimer.start();
    }

private:
    std::function<void()> FAct;
    QTimer FTimer;
};

} // namespace

class MainFormRunTest : public MainFormTest
{
protected:
    void MakeSource(int files)
    {
        for (int i = 0; i < files; ++i)
            Tree.MakeFile(QStringLiteral("src/sub%1/file%2.txt").arg(i % 3).arg(i), "data");
    }
    void SetFolders(TMainForm &form)
    {
        SetText(Find<QComboBox>("edSource"), Tree.Path("src"));
        SetText(Find<QComboBox>("edFilter"), "*.txt");
        SetText(Find<QComboBox>("edDest"), Tree.Path("out"));
        form.show();
    }
    QString Status() { return Find<QLabel>("StatusText")->text(); }
    int Copied() { return int(TempTree::Names(Tree.Path("out")).size()); }
};

TEST_F(MainFormRunTest, StartCopiesTheTreeAndEndsWithTheStatusLine)
{
    MakeSource(5);
    Tree.MakeFile("src/skip.doc", "x");
    TMainForm &form = Open();
    SetFolders(form);
    auto *start = Find<QPushButton>("btCopy");
    EXPECT_EQ(start->text(), "&Start");
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_FALSE(form.Running());
    EXPECT_EQ(Status(), "Status: 5 copied, 0 skipped");
    EXPECT_EQ(start->text(), "&Start");
    EXPECT_EQ(Copied(), 5);
    const QStringList lines = form.LogLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.contains("Copy files:"));
    EXPECT_TRUE(lines.contains("  file0.txt"));
    EXPECT_FALSE(lines.join(u'\n').contains("skip.doc"));
    EXPECT_EQ(Find<QListView>("lbFiles")->model()->rowCount(), lines.size())
        << "every line reaches the list when the run ends";
    EXPECT_FALSE(Find<QProgressBar>("Progress")->isVisible());

    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(Status(), "Status: 0 copied, 5 skipped");
}

TEST_F(MainFormRunTest, StopDuringTheCopyEndsTheRunAtTheNextFile)
{
    MakeSource(400);
    TMainForm &form = Open();
    SetFolders(form);
    auto *start = Find<QPushButton>("btCopy");
    QString caption;
    DuringCopy stop(form, [&] {
        caption = start->text();
        QTest::mouseClick(start, Qt::LeftButton);
    });
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(caption, "&Stop");
    EXPECT_EQ(start->text(), "&Start");
    EXPECT_LT(Copied(), 400);
    EXPECT_GE(Copied(), 3);
    EXPECT_EQ(Status(), QStringLiteral("Status: %1 copied, 0 skipped").arg(Copied()));
}

struct CloseWay {
    std::string Name;
    bool ByExitButton;
};

class MainFormCloseDuringRunTest : public MainFormRunTest,
                                   public testing::WithParamInterface<CloseWay>
{
};

TEST_P(MainFormCloseDuringRunTest, TheRunStopsThenTheWindowClosesAndWritesItsSettings)
{
    MakeSource(400);
    TMainForm &form = Open();
    SetFolders(form);
    bool visibleAfterAsking = false;
    DuringCopy closing(form, [&] {
        if (GetParam().ByExitButton)
            QTest::mouseClick(Find<QPushButton>("btnQuit"), Qt::LeftButton);
        else
            form.close();
        visibleAfterAsking = form.isVisible();
    });
    QTest::mouseClick(Find<QPushButton>("btCopy"), Qt::LeftButton);
    EXPECT_TRUE(visibleAfterAsking) << "the window waits for the run";
    EXPECT_FALSE(form.isVisible()) << "the window closes when the run has stopped";
    EXPECT_FALSE(form.Running());
    EXPECT_LT(Copied(), 400);
    Destroy();
    EXPECT_EQ(IniValue("Source", "History0"), "<missing>");
    EXPECT_EQ(IniValue("Config", "Subdirectories"), "1") << "settings written after the run";
}

INSTANTIATE_TEST_SUITE_P(Close, MainFormCloseDuringRunTest,
                         testing::Values(CloseWay{"WindowClose", false},
                                         CloseWay{"ExitButton", true}),
                         ByName());

TEST_F(MainFormRunTest, DeletingSourcesAsksFirstAndNoStartsNothing)
{
    MakeSource(2);
    TMainForm &form = Open();
    SetFolders(form);
    Find<QCheckBox>("cbSourceDelete")->setChecked(true);
    ModalScript script;
    script.OnMessage([](QDialog *box) { Press(box, QStringLiteral("No")); });
    QTest::mouseClick(Find<QPushButton>("btCopy"), Qt::LeftButton);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    EXPECT_EQ(Copied(), 0);
    EXPECT_TRUE(form.LogLines().isEmpty());
}

TEST_F(MainFormRunTest, TheProgressBarShowsTheFilesDoneOfAllSelectedDuringTheCopy)
{
    MakeSource(3000);
    TMainForm &form = Open();
    SetFolders(form);
    auto *progress = Find<QProgressBar>("Progress");
    int maximum = 0;
    int value = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (progress->isVisible() && value == 0) {
            maximum = progress->maximum();
            value = progress->value();
        }
    });
    watch.start();
    QTest::mouseClick(Find<QPushButton>("btCopy"), Qt::LeftButton);
    EXPECT_EQ(maximum, 3000);
    EXPECT_GT(value, 0);
    EXPECT_LT(value, 3000);
    EXPECT_FALSE(progress->isVisible()) << "the bar goes when the run ends";
}

#include "TessaryMainRunTest.moc"
