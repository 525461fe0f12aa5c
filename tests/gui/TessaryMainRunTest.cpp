// Whole runs through the main window on real folders: Start to the status
// line, Stop inside a file of a slow source, closing the window during a
// run and during a question.

#include "ImageMount.h"
#include "MainFormFixture.h"
#include "ModalScript.h"
#include "SlowMount.h"
#include "dialogs/NumberEd.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

namespace
{

// Replaces the text in the edit field without choosing an entry of the list, as typing a path
// would.
void SetText(QComboBox *combo, const QString &text)
{
    combo->setEditText(text);
}

// Acts once, as soon as the run has copied a few files.
class DuringCopy : public QObject
{
    Q_OBJECT

public:
    // The form is captured by reference, so it must outlive this object. The timer fires only
    // while an event loop runs, so create this before the call that waits for the run, as the
    // tests do.
    DuringCopy(TMainForm &form, std::function<void()> act) : FAct(std::move(act))
    {
        // An interval of zero fires whenever no other events are waiting, so the action comes as
        // soon as possible after the heading is logged.
        FTimer.setInterval(0);
        connect(&FTimer, &QTimer::timeout, this, [this, &form] {
            // The copy phase has begun.
            if (form.Running() && form.LogLines().contains(QStringLiteral("Copy files:"))) {
                // Stopped before the action, not after it: an action that handles events itself
                // would otherwise let the timer fire again and act twice.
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

// The tests copy from src to out, both in the test's own tree. The slow fixtures build on this
// class and put a mounted folder in the place of src, so SetFolders serves them unchanged.
class MainFormRunTest : public MainFormTest
{
protected:
    // Spreads the files over three subfolders by i % 3: five files give file0 and file3 in sub0,
    // file1 and file4 in sub1, file2 in sub2. The number in each name is unique, so no two files
    // clash when they land in one target folder.
    void MakeSource(int files)
    {
        for (int i = 0; i < files; ++i)
            Tree.MakeFile(QStringLiteral("src/sub%1/file%2.txt").arg(i % 3).arg(i), "data");
    }
    // Only types the paths; neither folder is created here, so the test makes its source first. A
    // test that needs another filter or target must set it after this call, which overwrites all
    // three fields.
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
    // The mask *.txt leaves this file out. It counts neither as copied nor as skipped, which is
    // why the status below still says 0 skipped.
    Tree.MakeFile("src/skip.doc", "x");
    TMainForm &form = Open();
    SetFolders(form);
    auto *start = Find<QPushButton>("btCopy");
    EXPECT_EQ(start->text(), "&Start");
    RunAndWait(start);
    EXPECT_EQ(Status(), "Status: 5 copied, 0 skipped");
    EXPECT_EQ(start->text(), "&Start");
    EXPECT_EQ(Copied(), 5);
    const QStringList lines = form.LogLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.contains("Copy files:"));
    // The two leading spaces belong to the logged line: contains() on a string list compares whole
    // lines, not parts of them.
    EXPECT_TRUE(lines.contains("  file0.txt"));
    EXPECT_FALSE(lines.join(u'\n').contains("skip.doc"));
    EXPECT_EQ(Find<QListView>("lbFiles")->model()->rowCount(), lines.size())
        << "every line reaches the list when the run ends";
    EXPECT_FALSE(Find<QProgressBar>("Progress")->isVisible());

    // The second run meets five files already in the target and skips each of them. The counts
    // start again at zero, otherwise the status would still show the five copies of the first run.
    RunAndWait(start);
    EXPECT_EQ(Status(), "Status: 0 copied, 5 skipped");
}

// A run onto a FAT32 stick: names it cannot hold are replaced and logged
// under both names, its lack of permission bits is said once, and the
// status reads as a run without trouble.
TEST_F(MainFormRunTest, ARunOntoAFatStickCopiesEveryFileUnderANameItCanHold)
{
    TImageMount stick;
    // Mount returns the reason for a failure, and an empty text means success. Where no image can
    // be mounted, the test is skipped and does not fail.
    if (const QString why = stick.Mount(TImageKind::Fat32, Tree.MakeFolder("fs")); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // FAT32 allows no colon in a name, so this one must arrive as "Meeting 10_30.txt"; plain.txt
    // is the counterexample that keeps its name.
    Tree.MakeFile("src/Meeting 10:30.txt", "m");
    Tree.MakeFile("src/sub/plain.txt", "p");
    TMainForm &form = Open();
    SetFolders(form);
    const QString target = stick.MountPoint() + QStringLiteral("/out");
    // Must follow SetFolders, which has just typed the folder out in the tree as the target.
    SetText(Find<QComboBox>("edDest"), target);
    RunAndWait(Find<QPushButton>("btCopy"));
    EXPECT_EQ(Status(), "Status: 2 copied, 0 skipped");
    EXPECT_EQ(TempTree::Names(target), QStringList({"Meeting 10_30.txt", "plain.txt"}));
    const QStringList lines = form.LogLines();
    EXPECT_TRUE(lines.contains("  Meeting 10:30.txt -> Meeting 10_30.txt"))
        << lines.join(u'\n').toStdString();
    // Two files are copied but one line is expected: the notice belongs to the run, not to each
    // file.
    EXPECT_EQ(lines.filter("keeps no permission bits").size(), 1);
}

// A run with the backup taken back from the window: the question lists what
// will happen, and the target is as it was; the log's lines copy and save.
TEST_F(MainFormRunTest, TheUndoButtonTakesBackTheLastRunAfterItsQuestion)
{
    // Set before the window is opened, so that data the program keeps under this folder lands in
    // the test's tree and not in the user's own.
    Env.Set("XDG_DATA_HOME", Tree.MakeFolder("data"));
    // The source is 100 seconds newer than the target. Both contents are three bytes long, so the
    // size cannot tell them apart and the checks below read the bytes.
    Tree.MakeFile("src/a.txt", "new", 1700000100);
    Tree.MakeFile("out/a.txt", "old", 1700000000);
    TMainForm &form = Open();
    SetFolders(form);
    Find<QRadioButton>("rbAlways")->click();
    Find<QCheckBox>("cbBackup")->setChecked(true);
    RunAndWait(Find<QPushButton>("btCopy"));
    // The undo below has something to put back only if the copy really replaced the old file, so
    // the test ends here if it did not.
    ASSERT_EQ(TempTree::Read(Tree.Path("out/a.txt")), "new");

    QString question;
    ModalScript script;
    // Prepared before the click, because the run waits for the answer once the question is open.
    script.OnMessage([&](QDialog *box) {
        question = ShownText(box);
        Press(box, QStringLiteral("Yes"));
    });
    RunAndWait(Find<QPushButton>("btUndo"));
    EXPECT_TRUE(question.contains("Put back the file the copy replaced: " + Tree.Path("out/a.txt")))
        << question.toStdString();
    EXPECT_EQ(TempTree::Read(Tree.Path("out/a.txt")), "old");
    EXPECT_EQ(Status(), "Undo: 1 done, 0 kept, 0 failed");
    // The line goes on with where in the trash the file was.
    const QString putBack = "  Put back the file the copy replaced: " + Tree.Path("out/a.txt");
    const QStringList logged = form.LogLines();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const QString &line) {
        return line.startsWith(putBack);
    })) << logged.join(u'\n').toStdString();

    // Ctrl+C copies the selected lines; the whole log saves as bytes, mode 0600.
    auto *log = Find<QListView>("lbFiles");
    log->setFocus();
    log->selectAll();
    QTest::keyClick(log, Qt::Key_C, Qt::ControlModifier);
    // Every line ends with a line break, the last one too: lines A and B give "A\nB\n". The saved
    // file below must hold the same text as UTF-8.
    EXPECT_EQ(QApplication::clipboard()->text(), form.LogLines().join(u'\n') + u'\n');
    const QString saved = Tree.Path("saved.log");
    ASSERT_TRUE(form.SaveLog(saved));
    EXPECT_EQ(TempTree::Read(saved), (form.LogLines().join(u'\n') + u'\n').toUtf8());
    // The mask keeps the nine permission bits and drops whatever else the mode holds.
    EXPECT_EQ(TempTree::Mode(saved) & 0777, 0600u);
}

// Three files on a slow source, each of them taking a few seconds to read.
class MainFormSlowRunTest : public MainFormRunTest
{
protected:
    // The real files lie in backing, three of 4 MiB each, and the mount shows them under src with
    // a delay. A skip in SetUp also keeps the test's body from running.
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            Tree.MakeFile(QStringLiteral("backing/big%1.bin").arg(i), QByteArray(4 << 20, 'b'));
        const QString why =
            Mount.Mount(Tree.Path("backing"), Tree.MakeFolder("src"), {"--delay", "0.1"});
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }
    // The window with the slow source and the target typed in.
    TMainForm &OpenOnSlowSource()
    {
        TMainForm &form = Open();
        SetFolders(form);
        // SetFolders has typed *.txt, which would match none of the big files, so the mask is
        // replaced afterwards.
        Find<QComboBox>("edFilter")->setEditText("*.bin");
        return form;
    }
    // A member of the derived fixture, so it is destroyed before the base's Tree, which holds the
    // folders it is mounted on.
    TSlowMount Mount;
};

TEST_F(MainFormSlowRunTest, StopInsideAFileEndsTheRunAtOnceAndLeavesNoFile)
{
    TMainForm &form = OpenOnSlowSource();
    auto *start = Find<QPushButton>("btCopy");
    QString caption;
    QElapsedTimer sinceStop;
    // The same button starts and stops the run. Its caption is read before the click because it is
    // "&Start" again at the end, and the clock starts right before the click so that the time
    // covers the whole way to the end of the run.
    DuringCopy stop(form, [&] {
        caption = start->text();
        sinceStop.start();
        QTest::mouseClick(start, Qt::LeftButton);
    });
    RunAndWait(start);
    const qint64 stopMs = sinceStop.elapsed();
    printf("[ measured ] the run ended %lld ms after Stop\n", stopMs);
    // Far less than one slow file takes to read, so a stop that waited for the end of the current
    // file would fail here.
    EXPECT_LT(stopMs, 1000);
    EXPECT_EQ(caption, "&Stop");
    EXPECT_EQ(start->text(), "&Start");
    EXPECT_EQ(TempTree::Names(Tree.Path("out")), QStringList())
        << "the copy stopped inside a file leaves no file, no temporary file";
    // The file that was interrupted counts neither as copied nor as skipped.
    EXPECT_EQ(Status(), "Stopped: 0 copied, 0 skipped");
    EXPECT_EQ(form.LogLines().last(), "* Stopped by the user");
}

// The bar counts the bytes of all selected files, a thousandth a step, and
// moves while one file is copied; it goes when the run ends.
TEST_F(MainFormSlowRunTest, TheProgressCountsTheBytesOfAllAndMovesWithinOneFile)
{
    OpenOnSlowSource();
    auto *start = Find<QPushButton>("btCopy");
    auto *bar = Find<QProgressBar>("Progress");
    auto *line = Find<QLabel>("ProgressText");
    QList<int> values;
    int maximum = 0;
    QString shown;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Samples only while the first file is being copied and the bar is visible. A step taken
        // between two files would not prove that the bar moves within one.
        if (Status() != "Copying: big0.bin" || !bar->isVisible())
            return;
        maximum = bar->maximum();
        // Stores a value only when it differs from the last, so three entries mean the bar moved
        // at least twice.
        if (values.isEmpty() || values.last() != bar->value())
            values << bar->value();
        shown = line->text();
        if (values.size() == 3) {
            // Three values are enough, so the run is stopped instead of copying the rest. The
            // watch ends first, so that the button is not clicked a second time.
            watch.stop();
            QTest::mouseClick(start, Qt::LeftButton);
        }
    });
    watch.start();
    RunAndWait(start);
    // An assertion that ends the test, since the checks below read values[0] to values[2].
    ASSERT_EQ(values.size(), 3) << "the bar did not move within the first file";
    EXPECT_EQ(maximum, 1000);
    EXPECT_LT(values[0], values[1]);
    EXPECT_LT(values[1], values[2]);
    // The first file is 4 of 12 MiB, so the bar may reach 333 of 1000 at most while it is copied.
    EXPECT_LE(values[2], 1000 / 3) << "the first of three equal files is a third of the bytes";
    EXPECT_TRUE(shown.startsWith("Copying: 0/3 files, ")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(" MiB")) << shown.toStdString();
    EXPECT_FALSE(bar->isVisible()) << "the bar goes when the run ends";
}

// One way to close the window: a click on btnQuit when ByExitButton is true, otherwise a direct
// close() of the form.
struct CloseWay {
    std::string Name;
    bool ByExitButton;
};

// Uses the slow source so that the run is still inside its first file when the window is asked to
// close.
class MainFormCloseDuringRunTest : public MainFormSlowRunTest,
                                   public testing::WithParamInterface<CloseWay>
{
};

TEST_P(MainFormCloseDuringRunTest, TheRunStopsThenTheWindowClosesAndWritesItsSettings)
{
    TMainForm &form = OpenOnSlowSource();
    bool visibleAfterAsking = false;
    DuringCopy closing(form, [&] {
        if (GetParam().ByExitButton)
            QTest::mouseClick(Find<QPushButton>("btnQuit"), Qt::LeftButton);
        else
            form.close();
        // Read straight after the request, before the run can have ended: true means the close was
        // put off and not carried out at once.
        visibleAfterAsking = form.isVisible();
    });
    // A plain click, since this test waits for the window to disappear and not just for the run to
    // end.
    QTest::mouseClick(Find<QPushButton>("btCopy"), Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return !form.isVisible(); }, 5000))
        << "the window closes when the run has stopped";
    EXPECT_TRUE(visibleAfterAsking) << "the window waits for the run";
    EXPECT_FALSE(form.Running());
    EXPECT_EQ(Copied(), 0);
    Destroy();
    EXPECT_EQ(IniValue("Config", "Subdirectories"), "1") << "settings written after the run";
}

INSTANTIATE_TEST_SUITE_P(Close, MainFormCloseDuringRunTest,
                         testing::Values(CloseWay{"WindowClose", false},
                                         CloseWay{"ExitButton", true}),
                         ByName());

// The empty mask is the point here: the three .txt files and photo.JPG make four copies, and the
// mask used is then shown as *.*.
TEST_F(MainFormRunTest, ATypedRunOnAFirstStartCopiesEveryFileAndIsRemembered)
{
    MakeSource(3);
    Tree.MakeFile("src/photo.JPG", "jpg");
    TMainForm &form = Open();
    form.show();
    SetText(Find<QComboBox>("edSource"), Tree.Path("src"));
    SetText(Find<QComboBox>("edFilter"), "");
    SetText(Find<QComboBox>("edDest"), Tree.Path("out"));
    RunAndWait(Find<QPushButton>("btCopy"));
    EXPECT_EQ(Copied(), 4);
    EXPECT_EQ(form.LogLines().value(0), "No file mask given: every file is copied (*.*)");
    EXPECT_EQ(form.Filter(), "*.*");
    Destroy();
    EXPECT_EQ(IniValue("Source", "History0"), Tree.Path("src"));
    EXPECT_EQ(IniValue("Dest", "History0"), Tree.Path("out"));
    // A second window after the first is destroyed, so the folders can only come from the stored
    // settings.
    Open();
    EXPECT_EQ(Find<QComboBox>("edSource")->currentText(), Tree.Path("src"));
    EXPECT_EQ(Find<QComboBox>("edDest")->currentText(), Tree.Path("out"));
}

TEST_F(MainFormRunTest, AToleranceOutOfRangeIsNeverTakenByAQuickClick)
{
    MakeSource(2);
    TMainForm &form = Open();
    SetFolders(form);
    Find<QRadioButton>("rbOlder")->click();
    auto *tolerance = Find<TRangeEdit>("reTimeDiff");
    for (const char *button : {"btCopy", "btPreview", "btnQuit"}) {
        SCOPED_TRACE(button);
        Find<QTabWidget>("pcOptions")->setCurrentIndex(0);
        // 0 is just below the permitted range of 1 to 7200. It is set anew for each button, as is
        // the first options page, so every pass starts from the same state.
        tolerance->setText("0");
        QString error;
        ModalScript script;
        script.OnMessage([&](QDialog *box) {
            for (const QLabel *label : box->findChildren<QLabel *>())
                error += label->text();
            Press(box, QStringLiteral("OK"));
        });
        QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); // no events between
        QApplication::processEvents();
        EXPECT_TRUE(error.contains("Enter a number from 1 to 7200")) << error.toStdString();
        EXPECT_FALSE(form.Running());
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(Copied(), 0);
    }
    Destroy();
    // The rejected value must not reach the settings either, even though the window is destroyed
    // while the test has last typed it.
    EXPECT_NE(IniValue("Config", "TimeMargin"), "0");
}

TEST_F(MainFormRunTest, EscapeDuringARunStopsItAndTheWindowStays)
{
    MakeSource(3);
    TMainForm &form = Open();
    SetFolders(form);
    QTest::mouseClick(Find<QPushButton>("btCopy"), Qt::LeftButton);
    QTest::keyClick(&form, Qt::Key_Escape); // the job is still on its way
    // Escape means Stop while a run is active and Exit otherwise, so the second key must wait
    // until the run is over.
    EXPECT_TRUE(WaitUntil([&] { return !form.Running(); }));
    EXPECT_TRUE(form.isVisible());
    QTest::keyClick(&form, Qt::Key_Escape); // now it is Exit
    EXPECT_TRUE(WaitUntil([&] { return !form.isVisible(); }));
}

TEST_F(MainFormRunTest, TheLogFollowsTheNewestLineUnlessScrolledUp)
{
    TMainForm &form = Open();
    form.show();
    auto *log = Find<QListView>("lbFiles");
    const QScrollBar *scroll = log->verticalScrollBar();
    const auto append = [&](int lines) {
        for (int i = 0; i < lines; ++i)
            form.AppendLine(QStringLiteral("  line %1").arg(i));
        // Brings the appended lines into the list at once, so the scroll bar can be checked
        // without waiting.
        form.FlushView();
    };
    append(300);
    // Without more lines than fit, value and maximum would both be 0 and the next check would
    // prove nothing.
    ASSERT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum()) << "the newest line is shown";
    log->verticalScrollBar()->setValue(0); // the user reads an earlier line
    append(50);
    EXPECT_EQ(scroll->value(), 0) << "what the user reads stays";

    // In the Tab order, and End goes to the newest line.
    EXPECT_TRUE(log->focusPolicy() & Qt::TabFocus);
    log->setFocus();
    for (const Qt::KeyboardModifier modifier : {Qt::NoModifier, Qt::ControlModifier}) {
        // Back to the top before each key, otherwise Ctrl+End would pass merely because End had
        // already gone there.
        log->verticalScrollBar()->setValue(0);
        QTest::keyClick(log, Qt::Key_End, modifier);
        EXPECT_EQ(log->currentIndex().row(), log->model()->rowCount() - 1);
        EXPECT_EQ(scroll->value(), scroll->maximum());
    }
}

TEST_F(MainFormRunTest, DeletingSourcesAsksFirstAndNoStartsNothing)
{
    MakeSource(2);
    TMainForm &form = Open();
    SetFolders(form);
    Find<QCheckBox>("cbSourceDelete")->setChecked(true);
    ModalScript script;
    script.OnMessage([](QDialog *box) { Press(box, QStringLiteral("No")); });
    RunAndWait(Find<QPushButton>("btCopy"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Copied(), 0);
    // An empty log shows that the question comes before the run writes its first line.
    EXPECT_TRUE(form.LogLines().isEmpty());
}

TEST_F(MainFormRunTest, ClosingTheWindowDuringAQuestionAnswersNo)
{
    MakeSource(2);
    TMainForm &form = Open();
    SetFolders(form);
    Find<QCheckBox>("cbSourceDelete")->setChecked(true);
    bool asked = false;
    ModalScript script;
    script.OnMessage([&](QDialog *) {
        asked = true;
        form.close(); // the question is open, and the run waits for it
    });
    // The click only starts things off; the wait is for the window to close, which the script asks
    // for from within the question.
    QTest::mouseClick(Find<QPushButton>("btCopy"), Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return !form.isVisible(); })) << "the window did not close";
    EXPECT_TRUE(asked);
    EXPECT_FALSE(form.Running());
    EXPECT_EQ(Copied(), 0);
    // With two files, file0 lies in sub0 and file1 in sub1. file0 still being there shows that
    // closing was not taken as a Yes to deleting the sources.
    EXPECT_EQ(TempTree::Names(Tree.Path("src/sub0")), QStringList({"file0.txt"}));
}

#include "TessaryMainRunTest.moc"
