// Taking runs back from the window on real folders: the list of the kept
// runs in the log's menu, a second undo of a run, and Stop, Escape and the
// window's close during an undo.

#include "FontSizeLayout.h"
#include "MainFormFixture.h"
#include "ModalScript.h"
#include "dialogs/SelectFromListDlg.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

namespace
{

// The texts of the list dialog's entries, in their order.
QStringList Entries(const QListWidget *list)
{
    QStringList entries;
    for (int row = 0; row < list->count(); ++row)
        entries << list->item(row)->text();
    return entries;
}

} // namespace

class MainFormUndoTest : public MainFormTest
{
protected:
    // The trash of the test's runs and undos in the test's tree.
    MainFormUndoTest() { Env.Set("XDG_DATA_HOME", Tree.MakeFolder("data")); }

    // A real run of the *.txt files of Source (relative to the tree) into "out".
    void RunFrom(const QString &source)
    {
        Find<QComboBox>("edSource")->setEditText(Tree.Path(source));
        Find<QComboBox>("edFilter")->setEditText("*.txt");
        Find<QComboBox>("edDest")->setEditText(Tree.Path("out"));
        RunAndWait(Find<QPushButton>("btCopy"));
    }
    // Chooses "Undo a run..." in the log's menu; the dialogs it opens are
    // answered by a script. Returns once the undo it started has ended.
    void UndoChosenRun()
    {
        QAction *undoRun = nullptr;
        for (QAction *action : Find<QListView>("lbFiles")->actions())
            if (action->text() == "Undo a &run...")
                undoRun = action;
        ASSERT_NE(undoRun, nullptr) << "no \"Undo a run...\" in the log's menu";
        undoRun->trigger();
        EXPECT_TRUE(WaitUntil([this] { return !FForm->Running(); })) << "the undo did not end";
    }
    QString Status() { return Find<QLabel>("StatusText")->text(); }
    QStringList Copies() { return TempTree::Names(Tree.Path("out")); }
};

TEST_F(MainFormUndoTest, WithoutARunTheMenuSaysSoInsteadOfAnEmptyList)
{
    TMainForm &form = Open();
    form.show();
    QString title, text;
    ModalScript script;
    script.OnMessage([&](QDialog *box) {
        title = box->windowTitle();
        text = ShownText(box);
        Press(box, "OK");
    });
    UndoChosenRun();
    EXPECT_EQ(title, "Information");
    EXPECT_EQ(text, "There is no run to take back");
    EXPECT_TRUE(form.LogLines().isEmpty()) << "no undo started";
}

// Two real runs into one folder: the list shows them newest first with the
// newest chosen; taking the older one back removes its copy only, and it
// stays listed as taken back: a second undo of it is an information, not an
// error, and changes nothing.
TEST_F(MainFormUndoTest, TheListTakesBackTheChosenRunAndASecondUndoOfItIsAnInformation)
{
    Tree.MakeFile("first/a.txt", "a");
    Tree.MakeFile("second/b.txt", "b");
    Tree.MakeFile("second/sub/c.txt", "c");
    TMainForm &form = Open();
    form.show();
    RunFrom("first");
    RunFrom("second");
    ASSERT_EQ(Copies(), QStringList({"a.txt", "b.txt", "c.txt"}));

    QStringList listed;
    int chosenAtStart = -1;
    QString question;
    {
        ModalScript script;
        script.On<TSelectFromListDialog>([&](TSelectFromListDialog *d) {
            auto *list = Control<QListWidget>(d, "lbxStringList");
            listed = Entries(list);
            chosenAtStart = list->currentRow();
            list->setCurrentRow(1);
            Press(d, "OKBtn");
        });
        script.OnMessage([&](QDialog *box) {
            question = ShownText(box);
            Press(box, "Yes");
        });
        UndoChosenRun();
    }
    ASSERT_EQ(listed.size(), 2) << listed.join(u'\n').toStdString();
    EXPECT_TRUE(listed[0].contains("second") && listed[0].contains("2 copied"))
        << listed[0].toStdString();
    EXPECT_TRUE(listed[1].contains("first") && listed[1].contains("1 copied"))
        << listed[1].toStdString();
    EXPECT_EQ(chosenAtStart, 0) << "the newest run comes chosen";
    EXPECT_TRUE(question.contains("a.txt")) << question.toStdString();
    EXPECT_FALSE(question.contains("b.txt")) << question.toStdString();
    EXPECT_EQ(Copies(), QStringList({"b.txt", "c.txt"}));
    EXPECT_EQ(Status(), "Undo: 1 done, 0 kept, 0 failed");

    QString title, text;
    {
        ModalScript script;
        script.On<TSelectFromListDialog>([&](TSelectFromListDialog *d) {
            auto *list = Control<QListWidget>(d, "lbxStringList");
            listed = Entries(list);
            chosenAtStart = list->currentRow();
            list->setCurrentRow(1);
            Press(d, "OKBtn");
        });
        script.OnMessage([&](QDialog *box) {
            title = box->windowTitle();
            text = ShownText(box);
            Press(box, "OK");
        });
        UndoChosenRun();
    }
    ASSERT_EQ(listed.size(), 2) << listed.join(u'\n').toStdString();
    EXPECT_TRUE(listed[1].endsWith(", taken back")) << listed[1].toStdString();
    EXPECT_FALSE(listed[0].contains("taken back")) << listed[0].toStdString();
    EXPECT_EQ(chosenAtStart, 0);
    EXPECT_EQ(title, "Information");
    EXPECT_TRUE(text.contains("taken back already")) << text.toStdString();
    EXPECT_EQ(Copies(), QStringList({"b.txt", "c.txt"}));
}

// A run from a deep folder gives a long line: the list shows it whole, in
// English and German at 9, 10 and 11 points.
TEST_F(MainFormUndoTest, TheListShowsEachRunWholeAtEachFontSize)
{
    const QString deep = "Pictures from the holiday by the sea/Second week/Camera of the family";
    Tree.MakeFile(deep + "/a.txt", "a");
    TMainForm &form = Open();
    form.show();
    RunFrom(deep);
    ASSERT_EQ(Copies(), QStringList({"a.txt"}));
    for (const int points : {9, 10, 11}) {
        for (const char *language : {"en", "de"}) {
            SCOPED_TRACE(testing::Message() << language << " " << points << " pt");
            ScopedFontSize font(points);
            ScopedLanguage scoped(language);
            QApplication::processEvents(); // the window takes the font
            QString line;
            ModalScript script;
            script.On<TSelectFromListDialog>([&](TSelectFromListDialog *d) {
                auto *list = Control<QListWidget>(d, "lbxStringList");
                line = Entries(list).value(0);
                EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "the line is cut off";
                EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0));
                EXPECT_LE(d->width(), d->screen()->availableGeometry().width());
                ExpectCaptionsFitAndNothingOverlaps(d);
                Press(d, "CancelBtn");
            });
            UndoChosenRun();
            EXPECT_TRUE(line.contains("Camera of the family")) << line.toStdString();
        }
    }
    EXPECT_EQ(Copies(), QStringList({"a.txt"})) << "Cancel takes nothing back";
}

struct StopWay {
    std::string Name;
    std::function<void(TMainForm &)> Stop;
    bool Closes; // the window closes once the undo has ended
};

PRINT_CASE_BY_NAME(StopWay)

class MainFormStopUndoTest : public MainFormUndoTest, public testing::WithParamInterface<StopWay>
{
};

// An undo of many steps ends early when the user stops it as a run is
// stopped: the Start button shows Stop once the undo has begun, and Stop,
// Escape or the window's close end it before its last step.
TEST_P(MainFormStopUndoTest, StopEndsTheUndoBeforeItsLastStep)
{
    // So many that the stop comes long before the last step.
    constexpr int Files = 10000;
    for (int i = 0; i < Files; ++i)
        Tree.MakeFile(QStringLiteral("src/sub%1/file%2.txt").arg(i % 10).arg(i), "data");
    TMainForm &form = Open();
    form.show();
    RunFrom("src");
    ASSERT_EQ(Copies().size(), Files);

    auto *start = Find<QPushButton>("btCopy");
    QString caption;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The first report of the undo under way.
        if (form.Running() && start->text() == "&Stop") {
            watch.stop();
            caption = start->text();
            GetParam().Stop(form);
        }
    });
    ModalScript script;
    script.OnMessage([&](QDialog *box) {
        Press(box, "Yes");
        watch.start();
    });
    QTest::mouseClick(Find<QPushButton>("btUndo"), Qt::LeftButton);
    if (GetParam().Closes)
        EXPECT_TRUE(WaitUntil([&] { return !form.isVisible(); })) << "the window did not close";
    else
        EXPECT_TRUE(WaitUntil([&] { return !form.Running(); })) << "the undo did not end";
    EXPECT_EQ(caption, "&Stop");
    EXPECT_FALSE(form.Running());
    const int left = int(Copies().size());
    EXPECT_GT(left, 0) << "the undo ran to its end";
    if (!GetParam().Closes) {
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(start->text(), "&Start");
        EXPECT_TRUE(form.LogLines().contains("* Stopped by the user"));
        EXPECT_EQ(Status(), QStringLiteral("Undo: %1 done, 0 kept, 0 failed").arg(Files - left));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MainFormStopUndoTest,
    testing::Values(StopWay{"StopButton",
                            [](TMainForm &form) {
                                QTest::mouseClick(form.findChild<QPushButton *>("btCopy"),
                                                  Qt::LeftButton);
                            },
                            false},
                    StopWay{"Escape",
                            [](TMainForm &form) {
                                // As the desktop gives the window back its focus when the
                                // question has gone.
                                form.activateWindow();
                                ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
                                QTest::keyClick(&form, Qt::Key_Escape);
                            },
                            false},
                    StopWay{"CloseWindow", [](TMainForm &form) { form.close(); }, true}),
    ByName());
