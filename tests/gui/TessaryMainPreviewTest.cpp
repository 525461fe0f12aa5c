// The Preview button, the question before the synchronisation empties the
// target, and the bytes in the progress bar's tooltip.

#include "MainFormFixture.h"
#include "ModalScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace
{

// Keeps every tooltip but the empty one that Watched is given.
class ToolTipRecorder : public QObject
{
public:
    explicit ToolTipRecorder(QWidget *watched) : FWatched(watched)
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == FWatched && event->type() == QEvent::ToolTipChange &&
            !FWatched->toolTip().isEmpty())
            Seen << FWatched->toolTip();
        return false;
    }
    QStringList Seen;

private:
    QWidget *FWatched;
};

class MainFormPreviewTest : public MainFormTest
{
protected:
    // The source folder is made here, but the target is just named, so a test can tell whether a
    // run created it. Without files made beforehand the source is empty.
    void SetFolders(TMainForm &form)
    {
        Find<QComboBox>("edSource")->setEditText(Tree.MakeFolder("src"));
        Find<QComboBox>("edFilter")->setEditText("*.txt");
        Find<QComboBox>("edDest")->setEditText(Tree.Path("out"));
        form.show();
    }
    QString Status() { return Find<QLabel>("StatusText")->text(); }
};

TEST_F(MainFormPreviewTest, PreviewLogsTheRunAndStartThenDoesIt)
{
    Tree.MakeFile("src/a.txt", "A");
    Tree.MakeFile("src/sub/b.txt", "B");
    TMainForm &form = Open();
    SetFolders(form);
    auto *preview = Find<QPushButton>("btPreview");
    EXPECT_EQ(preview->text(), "Pre&view");
    RunAndWait(preview);
    EXPECT_FALSE(QFileInfo::exists(Tree.Path("out"))) << "a preview creates nothing";
    EXPECT_EQ(Status(), "Preview: 2 to copy, 0 skipped");
    QStringList previewed = form.LogLines();
    ASSERT_FALSE(previewed.isEmpty());
    previewed.removeFirst(); // the folder that would be created

    RunAndWait(Find<QPushButton>("btCopy"));
    EXPECT_EQ(Status(), "Status: 2 copied, 0 skipped");
    // The log holds this run alone, not the preview's lines before it. Without the line about the
    // folder, the preview must have foretold the real run line by line.
    EXPECT_EQ(form.LogLines(), previewed);
    EXPECT_EQ(TempTree::Names(Tree.Path("out")), QStringList({"a.txt", "b.txt"}));
    EXPECT_TRUE(preview->isEnabled());
}

TEST_F(MainFormPreviewTest, EmptyingTheTargetAsksAndNoKeepsTheFiles)
{
    Tree.MakeFile("out/a.txt", "A");
    Tree.MakeFile("out/b.txt", "B");
    TMainForm &form = Open();
    SetFolders(form); // the source is empty, as an unmounted disk would be
    // With an empty source both target files lack a counterpart, so synchronising would delete 2
    // of 2, which is the case that has to ask.
    Find<QCheckBox>("cbSync")->setChecked(true);
    QString question;
    ModalScript script;
    script.OnMessage([&](QDialog *box) {
        for (const QLabel *label : box->findChildren<QLabel *>())
            question += label->text();
        Press(box, QStringLiteral("No"));
    });
    RunAndWait(Find<QPushButton>("btCopy"));
    EXPECT_TRUE(question.contains("would delete all 2 matching files")) << question.toStdString();
    EXPECT_EQ(TempTree::Names(Tree.Path("out")), QStringList({"a.txt", "b.txt"}));
    EXPECT_TRUE(form.LogLines().contains("* Synchronization skipped: not confirmed"));
}

TEST_F(MainFormPreviewTest, TheProgressTooltipShowsTheBytes)
{
    for (int i = 0; i < 2000; ++i)
        Tree.MakeFile(QStringLiteral("src/f%1.txt").arg(i), "1234567890");
    TMainForm &form = Open();
    SetFolders(form);
    // The run may end before the event loop has looked at the bar in between:
    // every tooltip the bar is given is recorded as it is set.
    ToolTipRecorder tips(Find<QProgressBar>("Progress"));
    RunAndWait(Find<QPushButton>("btCopy"));
    ASSERT_FALSE(tips.Seen.isEmpty());
    EXPECT_TRUE(tips.Seen.first().endsWith(" of 20 KiB")) << tips.Seen.first().toStdString();
}

TEST_F(MainFormPreviewTest, GermanPreviewButton)
{
    // The language is set before the window is made. The access key moves with the caption: Alt+V
    // in English, Alt+C in German.
    ScopedLanguage language(QStringLiteral("de"));
    Open();
    EXPECT_EQ(Find<QPushButton>("btPreview")->text(), "Vors&chau");
}

} // namespace
