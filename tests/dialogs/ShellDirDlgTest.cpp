// The folder picker as a real window on real temporary folder trees:
// choosing, the path field and its history (and the history's combo box alone), creating and
// deleting folders, links, the file list, the keys, the layout in both languages, and that a huge
// folder or a mount that never answers does not block it.

#include "dialogs/ShellDirDlg.h"

#include "FontSizeLayout.h"
#include "InpTextField.h"
#include "ModalScript.h"
#include "QtPrinters.h"
#include "ScopedEnv.h"
#include "TempTree.h"
#include "dialogs/SelectDlg.h"
#include "dialogs/ShellDirDlgHistory.h"
#include "dialogs/ShellDirDlgTree.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace
{

// Opens the folder picker on a temporary folder tree and plays the user in it, finding its
// controls by object name. The fixture points the home and data folders into that tree, and its
// Run passes a handler to ModalScript and calls Execute, which returns once the handler has closed
// the dialog. Longer scripts chain one handler per dialog in the order the dialogs appear, so the
// picker gets a new handler after each box it opened. The file-system models read in the
// background, which is why many checks wait for a state with a time limit instead of reading it
// once. The last tests cover a huge folder and a dead mount, where the window must stay
// responsive.
TShellTreeView *TreeOf(QWidget *d)
{
    return Control<TShellTreeView>(d, "ShellTreeView");
}
QComboBox *Field(QWidget *d)
{
    return Control<QComboBox>(d, "cbxSelectedDir");
}
QToolButton *Tool(QWidget *d, const char *name)
{
    return Control<QToolButton>(d, name);
}
bool OkEnabled(QWidget *d)
{
    return Control(d, "btbOK")->isEnabled();
}
// Sends a real press and release through the event handling, where QAbstractButton::click would
// bypass the mouse.
void Click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}
// Fires the menu action without opening the menu. The ASSERT leaves this helper alone, so a caller
// goes on after an unknown action name, with the failure recorded.
void Trigger(QWidget *d, const char *action)
{
    QAction *a = Control<QMenu>(d, "PopupMenu")->findChild<QAction *>(action);
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
}
// Selects a folder in the tree, as a click on its node does.
void Select(QWidget *d, const QString &path)
{
    EXPECT_TRUE(TreeOf(d)->SetPath(path)) << path.toStdString();
    // The path is compared after a wait because the folders on the way may still have to be read;
    // the time limit turns a selection that never arrives into a failure.
    EXPECT_TRUE(QTest::qWaitFor([&] { return TreeOf(d)->Path() == path; }, 2000));
}
// Whether the path field comes to show Text (the model reads in the background).
testing::AssertionResult FieldShows(QWidget *d, const QString &text)
{
    // Returns an AssertionResult rather than a bool so that a failure reports what the field and
    // the tree show at the end of the wait.
    if (QTest::qWaitFor([&] { return Field(d)->currentText() == text; }, 2000))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the field shows " << Printable(Field(d)->currentText())
                                       << ", the tree " << Printable(TreeOf(d)->Path());
}
// Presses the button of a select dialog that bears Caption.
void PressCaption(QWidget *dialog, const QString &caption)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        // text() returns a copy, so removing the access key mark leaves the button's own caption
        // alone.
        if (b->text().remove(u'&') == caption) {
            QTest::mouseClick(b, Qt::LeftButton);
            // Stops at the first match: the click may close the dialog, and its buttons should not
            // be looked at after that.
            return;
        }
    }
    ADD_FAILURE() << "no button " << caption.toStdString();
}

// Gives each test its own tree, environment and dialog. Members are destroyed in reverse order, so
// the dialog goes first, then the environment is given up, and the folders go last.
class ShellDirDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Keeps the picker away from the real home folder. With XDG_CONFIG_HOME unset, programs
        // that follow the XDG rules put their settings in .config below HOME, which is now in the
        // temporary tree.
        Env.Set("HOME", Tree.MakeFolder("home"));
        Env.Unset("XDG_CONFIG_HOME");
        Env.Unset("XDG_DOCUMENTS_DIR");
        Documents = Tree.MakeFolder("home/Documents");
        // The trash lies below the data folder, so the deletion tests can look for their folders
        // in data/Trash/files.
        Env.Set("XDG_DATA_HOME", Tree.MakeFolder("data"));
    }

    // Runs Execute with the main window's arguments and Act inside the dialog.
    bool Run(QString &dir, std::function<void(TShellDirDialog *)> act, const QString &home = {})
    {
        ModalScript script;
        script.On<TShellDirDialog>(std::move(act));
        // Dir goes in as the starting folder and comes back as the choice. The script has to be
        // complete before this call, because Execute returns only after the dialog has closed.
        return Dialog.Execute("Source folder", true, true, false, home, dir);
    }

    TempTree Tree;
    ScopedEnv Env;
    QString Documents;
    // Constructed before SetUp runs, so the variables set there can affect what the dialog reads
    // in Execute, but not what its constructor reads.
    TShellDirDialog Dialog;
};

TEST_F(ShellDirDialogTest, ChoosingAFolderReturnsItWithADelimiterAndCancelKeepsDir)
{
    const QString a = Tree.MakeFolder("a");
    const QString b = Tree.MakeFolder("a/b");
    QString dir = a;
    EXPECT_TRUE(Run(dir, [&](TShellDirDialog *d) {
        EXPECT_EQ(d->windowTitle(), QString("Source folder"));
        EXPECT_EQ(Field(d)->currentText(), a);
        EXPECT_TRUE(Tool(d, "spbComputer")->isChecked());
        EXPECT_EQ(TreeOf(d)->RootFolder(), QString("/"));
        // Run passes an empty home folder unless the test names one, and without one the picker
        // has no place for this button to go to.
        EXPECT_FALSE(Tool(d, "spbHome")->isVisible());
        EXPECT_TRUE(OkEnabled(d));
        EXPECT_EQ(d->focusWidget(), TreeOf(d));
        Field(d)->showPopup(); // no history yet: no list
        EXPECT_FALSE(Field(d)->view()->isVisible());
        // Once the folders on the way are read, the selection is in view.
        TShellTreeView *tree = TreeOf(d);
        // Rows read above the selection push it down, so the position is tested again and again
        // until it lies within the viewport.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex()));
        })) << tree->visualRect(tree->currentIndex()).y();
        EXPECT_EQ(tree->Path(), a);
        Select(d, b);
        EXPECT_EQ(Field(d)->currentText(), b);
        Press(d, "btbOK");
    }));
    // The field shows the folder without a final slash, while the caller gets it with one.
    EXPECT_EQ(dir, b + "/");

    dir = a;
    // The second run uses the same dialog object, so this also shows that the earlier choice of b
    // does not come back as the start.
    EXPECT_FALSE(Run(dir, [&](TShellDirDialog *d) {
        EXPECT_EQ(Field(d)->currentText(), a);
        Press(d, "btbCancel");
    }));
    EXPECT_EQ(dir, a);
}

// Two fallbacks with different targets: a start that does not exist leads to the documents folder,
// an empty one to the home folder passed by the caller. The second run also leaves that folder and
// returns with the home button.
TEST_F(ShellDirDialogTest, MissingStartGoesToDocumentsAndAnEmptyOneToTheHomeFolder)
{
    QString dir = Tree.Path("no/such/folder");
    Run(dir, [&](TShellDirDialog *d) {
        EXPECT_EQ(Field(d)->currentText(), Documents);
        EXPECT_TRUE(Tool(d, "spbComputer")->isChecked());
        Press(d, "btbCancel");
    });
    const QString home = Tree.MakeFolder("default");
    dir.clear();
    Run(
        dir,
        [&](TShellDirDialog *d) {
            EXPECT_TRUE(FieldShows(d, home));
            EXPECT_TRUE(Tool(d, "spbHome")->isVisible());
            Select(d, Documents);
            Click(Tool(d, "spbHome"));
            EXPECT_TRUE(FieldShows(d, home));
            Press(d, "btbCancel");
        },
        home);
}

// The model's re-reading can move the tree's selection without announcing
// it (a sort of the rows); the field and the file list follow the folder
// the tree shows, not the one it showed before.
TEST_F(ShellDirDialogTest, TheFieldFollowsASelectionTheModelMovedSilently)
{
    const QString a = Tree.MakeFolder("a");
    const QString b = Tree.MakeFolder("b");
    QString dir = a;
    Run(dir, [&](TShellDirDialog *d) {
        TShellTreeView *tree = TreeOf(d);
        ASSERT_TRUE(FieldShows(d, a));
        Key(d, Qt::Key_Shift); // the user takes over: the tree no longer follows the model
        const auto *rows = qobject_cast<const QSortFilterProxyModel *>(tree->model());
        ASSERT_NE(rows, nullptr);
        // The tree shows a sorting proxy over the file model, so an index of the file model has to
        // be mapped before the tree's selection model can use it.
        const QModelIndex bRow = rows->mapFromSource(tree->FileModel()->index(b));
        ASSERT_TRUE(bRow.isValid());
        {
            // Blocks currentChanged, from which the dialog would otherwise learn of the move. The
            // inner block ends before layoutChanged is sent, which leaves that signal as the one
            // the dialog has to react to.
            const QSignalBlocker silent(tree->selectionModel());
            // NoUpdate moves the current index without touching the selected rows.
            tree->selectionModel()->setCurrentIndex(bRow, QItemSelectionModel::NoUpdate);
        }
        emit tree->model()->layoutChanged();
        EXPECT_TRUE(FieldShows(d, b));
        Press(d, "btbCancel");
    });
}

// An empty field opens at the home folder as the tree's root; the desktop and
// documents roots are offered only where those folders exist on their own.
TEST_F(ShellDirDialogTest, AnEmptyFieldOpensTheHomeRootAndOnlyExistingRootsAreOffered)
{
    struct Case {
        bool Desktop;
        bool Documents;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "desktop " << c.Desktop << " documents " << c.Documents);
        const QString home = Tree.Path("home");
        // SetUp has already made Documents, and earlier rounds leave folders behind, so each round
        // starts by removing both.
        QDir(home + "/Desktop").removeRecursively();
        QDir(home + "/Documents").removeRecursively();
        if (c.Desktop)
            Tree.MakeFolder("home/Desktop");
        if (c.Documents)
            Tree.MakeFolder("home/Documents");
        QString dir;
        Run(dir, [&](TShellDirDialog *d) {
            EXPECT_TRUE(Tool(d, "spbHomeRoot")->isChecked());
            EXPECT_TRUE(Tool(d, "spbHomeRoot")->isVisible());
            EXPECT_EQ(TreeOf(d)->RootFolder(), home);
            EXPECT_TRUE(FieldShows(d, home));
            EXPECT_EQ(Tool(d, "spbDesktop")->isVisible(), c.Desktop);
            EXPECT_EQ(Tool(d, "spbMyFiles")->isVisible(), c.Documents);
            Press(d, "btbCancel");
        });
        // A start that does not exist goes to the documents, or home without them.
        dir = Tree.Path("no/such/folder");
        Run(dir, [&](TShellDirDialog *d) {
            // The documents fallback depends on the folder being there: in the first two rounds
            // the missing start ends at home, in the third at home/Documents.
            EXPECT_TRUE(FieldShows(d, c.Documents ? home + "/Documents" : home));
            Press(d, "btbCancel");
        });
    }
}

// The path field offers the folders that begin with the typed text, no files.
TEST_F(ShellDirDialogTest, ThePathFieldCompletesTypedFolders)
{
    Tree.MakeFolder("pick/photos");
    Tree.MakeFolder("pick/photos 2024");
    Tree.MakeFolder("pick/music");
    Tree.MakeFile("pick/photo.txt");
    QString dir = Tree.Path("pick");
    Run(dir, [&](TShellDirDialog *d) {
        QLineEdit *edit = Field(d)->lineEdit();
        QCompleter *completer = edit->completer();
        ASSERT_NE(completer, nullptr);
        edit->setFocus();
        Retype(edit, "");
        // Typed key by key, since a completer reacts to editing by the user and not to text set by
        // the program.
        QTest::keyClicks(edit, Tree.Path("pick/pho"));

        QStringList offered;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            offered.clear();
            QAbstractItemModel *found = completer->completionModel();
            for (int i = 0; i < found->rowCount(); ++i)
                offered.append(found->index(i, 0).data(completer->completionRole()).toString());
            // "pho" also begins photo.txt, which must not be offered because it is a file, and
            // music does not match. That leaves the two photos folders.
            return offered.size() == 2;
        })) << completer->completionPrefix().toStdString()
            << " -> " << offered.join(u'|').toStdString();
        // The order of the offers is not part of the check.
        offered.sort();
        EXPECT_EQ(offered, QStringList({"photos", "photos 2024"}));
        // An open popup would catch the mouse click meant for Cancel.
        completer->popup()->hide();
        Press(d, "btbCancel");
    });
}

// The OK button and the Enter key follow different rules: the button needs an existing folder,
// while Enter hands back what was typed, so the caller can receive a folder that does not exist
// yet.
TEST_F(ShellDirDialogTest, TypingEnablesOkOnlyForFoldersAndEnterReturnsTheTextAsItStands)
{
    const QString a = Tree.MakeFolder("a");
    const QString file = Tree.MakeFile("a/file.txt");
    QString dir = a;
    EXPECT_TRUE(Run(dir, [&](TShellDirDialog *d) {
        QLineEdit *edit = Field(d)->lineEdit();
        Retype(edit, file);
        EXPECT_FALSE(OkEnabled(d));
        Retype(edit, Tree.Path());
        EXPECT_TRUE(OkEnabled(d));
        Retype(edit, Tree.Path("typed/not/there"));
        EXPECT_FALSE(OkEnabled(d));
        QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    }));
    EXPECT_EQ(dir, Tree.Path("typed/not/there/"));

    // Starts from the missing folder of the first run. An emptied field is accepted too and comes
    // back as an empty string, without a slash, which would turn it into the root folder.
    EXPECT_TRUE(Run(dir, [&](TShellDirDialog *d) {
        Retype(Field(d)->lineEdit(), "");
        Key(d, Qt::Key_Enter);
    }));
    EXPECT_EQ(dir, QString());
}

TEST_F(ShellDirDialogTest, HistoryKeepsEachChosenFolderOnceIgnoringCase)
{
    const QString lower = Tree.MakeFolder("data");
    const QString upper = Tree.MakeFolder("DATA");
    const QString other = Tree.MakeFolder("other");
    // data and DATA are separate folders here but count as the same history entry. After the four
    // runs two entries are left, newest first: data from the last run, then other.
    for (const QString &start : {lower, upper, other, lower}) {
        QString dir = start;
        EXPECT_TRUE(Run(dir, [](TShellDirDialog *d) { Press(d, "btbOK"); }));
    }
    QString dir = other;
    Run(dir, [&](TShellDirDialog *d) {
        QComboBox *field = Field(d);
        ASSERT_EQ(field->count(), 2);
        EXPECT_EQ(field->itemText(0), lower);
        EXPECT_EQ(field->itemText(1), other);
        // Choosing an entry goes there; closing the list without one goes home.
        field->showPopup();
        field->setCurrentIndex(0);
        field->hidePopup();
        // The dialog hears of the closed list a moment after hidePopup, so the event loop has to
        // run before the tree is checked.
        QTest::qWait(20);
        EXPECT_EQ(TreeOf(d)->Path(), lower);
        // A text that matches no entry, so closing the list finds no choice to follow.
        Retype(field->lineEdit(), Tree.Path("not an entry"));
        field->showPopup();
        field->hidePopup();
        QTest::qWait(20);
        EXPECT_EQ(Field(d)->currentText(), Tree.Path("home"));
        Press(d, "btbCancel");
    });
}

// Checks the combo box outside the dialog. CloseUp must come once for each list that was really
// open, and late enough that currentText already is the chosen entry.
TEST(HistoryComboTest, TheListOpensOnlyWithEntriesAndReportsEachCloseAfterTheChoice)
{
    QWidget window;
    auto *combo = new THistoryCombo(&window);
    combo->setEditable(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy closed(combo, &THistoryCombo::CloseUp);
    QStringList shownAtClose;
    // Records the text at the moment of the signal; reading it after the test's waits would not
    // show whether the signal came too early.
    QObject::connect(combo, &THistoryCombo::CloseUp,
                     [&] { shownAtClose.append(combo->currentText()); });

    combo->showPopup();
    EXPECT_FALSE(combo->view()->isVisible()) << "no list without a history";
    // Nothing was open, so this must not send CloseUp; the count of 1 at the end covers it.
    combo->hidePopup();

    combo->addItems({"/a", "/b"});
    combo->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }, 2000));
    // The first entry added to an empty combo box becomes the current one, so one step down from
    // "/a" reaches "/b".
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_FALSE(combo->view()->isVisible());
    // The list is already hidden here and the signal still outstanding, which shows that it is
    // sent from the event loop and not from within the key event.
    EXPECT_TRUE(closed.isEmpty()) << "reported once the choice has been taken";
    EXPECT_TRUE(closed.wait(1000));
    combo->hidePopup();
    QTest::qWait(20);
    EXPECT_EQ(closed.size(), 1) << "a closed list closes no more";
    EXPECT_EQ(shownAtClose, QStringList({"/b"}));
}

// The handlers run in the order the windows come up: picker, name box, picker, name box, message,
// picker. The first round starts from the toolbar button, the second from the context menu.
TEST_F(ShellDirDialogTest, NewFolderCreatesEveryMissingLevelAndReportsAFailure)
{
    const QString base = Tree.MakeFolder("base");
    Tree.MakeFile("base/file.txt");
    QString dir = base;
    ModalScript script;
    script.On<TShellDirDialog>([&](TShellDirDialog *d) { Click(Tool(d, "spbNew")); })
        .On<TInputTextDialog>([&](TInputTextDialog *input) {
            EXPECT_EQ(input->windowTitle(), base);
            EXPECT_EQ(Control<QLabel>(input, "Descriptor")->text(), QString("New subdirectory:"));
            // Two levels that are both missing, the second with a space in its name.
            Type(input, "x/y z");
            Press(input, "OKBtn");
        })
        .On<TShellDirDialog>([&](TShellDirDialog *d) {
            EXPECT_TRUE(QFileInfo(base + "/x/y z").isDir());
            EXPECT_TRUE(FieldShows(d, base + "/x/y z"));
            EXPECT_EQ(TreeOf(d)->Path(), base + "/x/y z");
            EXPECT_TRUE(Tool(d, "spbComputer")->isChecked());
            // Goes back to base so that the second name is again taken relative to it.
            Select(d, base);
            Trigger(d, "miNewFolder");
        })
        .On<TInputTextDialog>([&](TInputTextDialog *input) {
            // file.txt is a file, so no folder can be created below it.
            Type(input, "file.txt/sub");
            Press(input, "OKBtn");
        })
        .OnMessage([&](QDialog *box) {
            EXPECT_EQ(ShownText(box).remove(u'\r'),
                      QString("Could not create directory:\n%1/file.txt/sub!").arg(base));
            Key(box, Qt::Key_Escape);
        })
        .On<TShellDirDialog>([&](TShellDirDialog *d) {
            // After the failure the tree must still stand at the folder where the command was
            // given.
            EXPECT_EQ(TreeOf(d)->Path(), base);
            Press(d, "btbCancel");
        });
    Dialog.Execute("New", false, true, false, {}, dir);
}

// One answer to the deletion question. An empty Message means that no message box may be expected,
// and "%1" in it stands for the deleted folder.
struct DeleteCase {
    std::string Name;
    const char *Caption; // the select dialog's button; empty: its cancel button
    const char *Message;
    bool Gone;
    bool InTrash;
};

class ShellDirDeleteTest : public ShellDirDialogTest, public testing::WithParamInterface<DeleteCase>
{
};

TEST_P(ShellDirDeleteTest, AsksThenDeletesDefinitelyOrToTheTrash)
{
    const DeleteCase &c = GetParam();
    const QString parent = Tree.MakeFolder("parent");
    const QString victim = Tree.MakeFile("parent/victim/readonly.txt", "x");
    // On Linux, removing a file depends on the rights of its folder and not on its own, so a
    // read-only file must not stop the deletion.
    QFile::setPermissions(victim, QFile::ReadOwner);
    // An empty folder inside the victim: it counts as a directory in the message, and its arrival
    // in the trash shows that the whole tree was moved.
    Tree.MakeFolder("parent/victim/empty");
    const QString folder = parent + "/victim";
    QString dir = folder;
    ModalScript script;
    script.On<TShellDirDialog>([&](TShellDirDialog *d) { Trigger(d, "miDeleteFolder"); })
        .On<TSelectDialog>([&](TSelectDialog *ask) {
            EXPECT_EQ(ask->windowTitle(), QString("Delete directory"));
            EXPECT_TRUE(ShownText(ask).contains(QString("Delete \"%1\"").arg(folder)));
            EXPECT_EQ(ButtonCaptions(ask), QStringList({"Definitely", "To recycle bin", "Cancel"}));
            PressCaption(ask, *c.Caption ? QString(c.Caption) : QString("Cancel"));
        });
    // The cancelled case gets no handler here, since no message box follows it.
    if (*c.Message) {
        script.OnMessage([&](QDialog *box) {
            EXPECT_EQ(ShownText(box), QString(c.Message).replace("%1", folder));
            Key(box, Qt::Key_Return);
        });
    }
    script.On<TShellDirDialog>([&](TShellDirDialog *d) {
        // Once the folder has gone the tree must stand at its parent; after Cancel it stays where
        // it was.
        EXPECT_EQ(TreeOf(d)->Path(), *c.Caption ? parent : folder);
        Press(d, "btbCancel");
    });
    Dialog.Execute("Delete", false, false, false, {}, dir);
    EXPECT_EQ(QFileInfo::exists(folder), !c.Gone);
    EXPECT_EQ(QFileInfo(Tree.Path("data/Trash/files/victim/empty")).isDir(), c.InTrash);
}

// The definite deletion reports 2 directories, victim and empty, and 1 file, readonly.txt.
INSTANTIATE_TEST_SUITE_P(
    Answers, ShellDirDeleteTest,
    testing::Values(DeleteCase{"Definitely", "Definitely", "2 directories with 1 files deleted!",
                               true, false},
                    DeleteCase{"ToTrash", "To recycle bin", "%1 moved to Recycle Bin!", true, true},
                    DeleteCase{"Cancelled", "", "", false, false}),
    ByName());

// In the tree the link keeps its own path while the field shows the folder it points to. Deleting
// must work on the tree's path, or the target would be lost.
TEST_F(ShellDirDialogTest, AFolderLinkShowsItsTargetAndDeletingItKeepsTheTarget)
{
    const QString target = Tree.MakeFile("real/keep.txt", "keep");
    const QString link = Tree.MakeLink("tree/link", Tree.Path("real"));
    QString dir = Tree.Path("tree");
    ModalScript script;
    script
        .On<TShellDirDialog>([&](TShellDirDialog *d) {
            Select(d, link);
            EXPECT_EQ(Field(d)->currentText(), Tree.Path("real"));
            EXPECT_TRUE(OkEnabled(d));
            Trigger(d, "miDeleteFolder");
        })
        .On<TSelectDialog>([](TSelectDialog *ask) { PressCaption(ask, "Definitely"); })
        .OnMessage([](QDialog *box) {
            // The link counts as one directory and no files. Had the deletion gone into the
            // target, keep.txt would have been counted.
            EXPECT_EQ(ShownText(box), QString("1 directories with 0 files deleted!"));
            Key(box, Qt::Key_Return);
        })
        .On<TShellDirDialog>([](TShellDirDialog *d) { Press(d, "btbCancel"); });
    Dialog.Execute("Links", false, false, false, {}, dir);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TempTree::Read(target), QByteArray("keep"));
}

TEST_F(ShellDirDialogTest, ALinkMovedToTheTrashGoesAloneAndItsTargetStays)
{
    const QString target = Tree.MakeFile("real/keep.txt", "keep");
    const QString link = Tree.MakeLink("tree/link", Tree.Path("real"));
    // Starts at the link itself, so the deletion here depends on the starting path being kept as
    // the link and not replaced by its target.
    QString dir = link;
    ModalScript script;
    script.On<TShellDirDialog>([&](TShellDirDialog *d) { Trigger(d, "miDeleteFolder"); })
        .On<TSelectDialog>([](TSelectDialog *ask) { PressCaption(ask, "To recycle bin"); })
        .OnMessage([](QDialog *box) { Key(box, Qt::Key_Return); })
        .On<TShellDirDialog>([](TShellDirDialog *d) { Press(d, "btbCancel"); });
    Dialog.Execute("Links", false, false, false, {}, dir);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    // The trash has to hold a link; a real folder there would mean that the target's contents had
    // been copied or moved.
    EXPECT_TRUE(QFileInfo(Tree.Path("data/Trash/files/link")).isSymLink());
    EXPECT_EQ(TempTree::Read(target), QByteArray("keep"));
}

TEST_F(ShellDirDialogTest, TheContextMenuSelectsTheFolderUnderTheMouse)
{
    const QString a = Tree.MakeFolder("a");
    const QString b = Tree.MakeFolder("a/b");
    QString dir = a;
    Run(dir, [&](TShellDirDialog *d) {
        TShellTreeView *tree = TreeOf(d);
        QModelIndex child;
        // The child's row exists once folder a has been read, and its rectangle is valid once the
        // node is open, so waiting for the rectangle covers both. Row 0 is b, the one folder in a.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            child = tree->model()->index(0, 0, tree->currentIndex());
            return tree->visualRect(child).isValid();
        }));
        // Sends the request the view would send for a right click, with the position in viewport
        // coordinates, as visualRect gives it.
        emit tree->customContextMenuRequested(tree->visualRect(child).center());
        auto *menu = Control<QMenu>(d, "PopupMenu");
        // The menu is already visible when the signal returns, so it is shown without waiting for
        // a choice. A menu that waited would hold the test at the line above.
        EXPECT_TRUE(menu->isVisible());
        QStringList captions;
        for (const QAction *action : menu->actions())
            captions.append(action->text());
        // The empty caption between the entries is the separator.
        EXPECT_EQ(captions,
                  QStringList({"C&reate folder", "&Delete folder", "", "&Update", "&Cancel"}));
        // The tree stood at a before the request, so the selection must have moved to the folder
        // under the mouse.
        EXPECT_EQ(tree->Path(), b);
        EXPECT_EQ(Field(d)->currentText(), b);
        menu->close();
        Press(d, "btbCancel");
    });
}

TEST_F(ShellDirDialogTest, UpGoesToTheParentAndAboveTheTopToTheComputer)
{
    const QString sub = Tree.MakeFolder("home/Documents/sub");
    QString dir = sub;
    Run(dir, [&](TShellDirDialog *d) {
        Click(Tool(d, "spbUp"));
        EXPECT_EQ(TreeOf(d)->Path(), Documents);
        // Makes the documents folder the root of the tree, so the selected node has no parent left
        // inside it.
        Click(Tool(d, "spbMyFiles"));
        EXPECT_EQ(TreeOf(d)->RootFolder(), Documents);
        EXPECT_EQ(Field(d)->currentText(), Documents);
        EXPECT_TRUE(TreeOf(d)->SelectedIsTop());
        // Going up from the top node switches the root to "/" and then selects the real parent,
        // home, so the user is not stuck at a narrower root.
        Click(Tool(d, "spbUp"));
        EXPECT_EQ(TreeOf(d)->RootFolder(), QString("/"));
        EXPECT_TRUE(Tool(d, "spbComputer")->isChecked());
        EXPECT_EQ(TreeOf(d)->Path(), Tree.Path("home"));
        Click(Tool(d, "spbDesktop"));
        EXPECT_EQ(TreeOf(d)->RootFolder(), Tree.Path("home")); // no Desktop folder
        Press(d, "btbCancel");
    });
}

TEST_F(ShellDirDialogTest, F5ReadsTheFolderAgainAndOtherKeysAreLeftToTheControls)
{
    const QString a = Tree.MakeFolder("a");
    QString dir = a;
    EXPECT_TRUE(Run(dir, [&](TShellDirDialog *d) {
        QFileSystemModel *model = TreeOf(d)->FileModel();
        // Waits until folder a has been read completely; otherwise the first reading could still
        // pick up the new folder and the F5 check would prove nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model->canFetchMore(model->index(a)); }));
        QDir().mkdir(a + "/later");
        Key(d, Qt::Key_F5, Qt::ControlModifier); // not a refresh, and nothing else happens
        Key(d, Qt::Key_F5);
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->index(a + "/later").isValid(); }));
        EXPECT_TRUE(d->isVisible());
        // Enter accepts with Control held as well, which the true result of the run confirms.
        Key(d, Qt::Key_Enter, Qt::ControlModifier);
    }));
    EXPECT_EQ(dir, a + "/");
}

TEST_F(ShellDirDialogTest, ShowFilesListsTheFilesBesideTheTreeInXWideColumns)
{
    const QString a = Tree.MakeFolder("a");
    Tree.MakeFile("a/one.txt");
    Tree.MakeFile("a/two.txt");
    Tree.MakeFolder("a/folder");
    QString dir = a;
    Run(dir, [&](TShellDirDialog *d) {
        QWidget *right = Control<QWidget>(d, "PanelRight");
        EXPECT_FALSE(right->isVisible());
        const int narrow = d->width();
        Click(Control<QCheckBox>(d, "cbxFiles"));
        EXPECT_TRUE(right->isVisible());
        // The window has to grow for the file list instead of squeezing the tree; half of the
        // panel's width is a lower limit that leaves room for the layout.
        EXPECT_GT(d->width(), narrow + right->width() / 2);
        auto *list = Control<QTreeView>(d, "ShellListView");
        EXPECT_EQ(TreeOf(d)->FileModel()->filePath(TreeOf(d)->FileModel()->index(a)), a);
        // The model's indexes last only until it reads more: the root is asked anew.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 2; }));
        // The columns are sized by the width of a capital X so that they follow the font. At 8
        // pixels for an X, column 1 is 96 pixels wide and column 3 is 136.
        const int x = d->fontMetrics().horizontalAdvance(u'X');
        EXPECT_EQ(list->header()->sectionSize(1), 12 * x);
        EXPECT_EQ(list->header()->sectionSize(3), 17 * x);
        const int nameWidth = list->header()->sectionSize(0);
        EXPECT_GE(nameWidth, 20 * x);
        d->resize(d->width() + 20 * x, d->height());
        // The name column takes up the extra width. Of the 20 X added, 18 must arrive there, which
        // leaves 2 X for rounding and for the tree's share.
        EXPECT_GE(list->header()->sectionSize(0), nameWidth + 18 * x);
        // A name edited in place renames the file; Enter ends the edit, not the dialog.
        list->setFocus();
        // Renaming runs as root in CI: never below any other folder than a.
        ASSERT_EQ(list->rootIndex().data(QFileSystemModel::FilePathRole).toString(), a);
        const QModelIndex first = list->model()->index(0, 0, list->rootIndex());
        const QString before = first.data().toString();
        // Never rename anything outside the test's own tree.
        ASSERT_TRUE(first.data(QFileSystemModel::FilePathRole).toString().startsWith(a + u'/'))
            << first.data(QFileSystemModel::FilePathRole).toString().toStdString();
        list->setCurrentIndex(first);
        QTest::keyClick(list, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        // If no editor had opened, the keys below would go to the list itself.
        ASSERT_NE(editor, list);
        QTest::keyClicks(editor, "renamed.txt");
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(a + "/renamed.txt"); }));
        // The old name must be gone as well, since a copy under the new name would satisfy the
        // check before.
        EXPECT_FALSE(QFileInfo::exists(a + "/" + before)) << before.toStdString();
        EXPECT_TRUE(d->isVisible());
        Click(Control<QCheckBox>(d, "cbxFiles"));
        EXPECT_FALSE(right->isVisible());
        Press(d, "btbCancel");
    });
}

// The names the file list shows once the folder it stands at has settled.
QStringList ListedNames(QTreeView *list)
{
    QStringList names;
    // The root index can be kept for the whole loop because no events are handled in it, so the
    // model cannot read more meanwhile.
    const QModelIndex root = list->rootIndex();
    for (int row = 0; row < list->model()->rowCount(root); ++row)
        names.append(list->model()->index(row, 0, root).data().toString());
    names.sort();
    return names;
}

// Folders visited in the tree are read into the list's model too; the list
// still shows the files of its folder and nothing else, and stands at the
// folder chosen, never at the top of the file system.
TEST_F(ShellDirDialogTest, TheFileListShowsFilesOnlyAfterVisitingSubfolders)
{
    Tree.MakeFile("a/one.txt");
    Tree.MakeFile("a/two.txt");
    Tree.MakeFile("a/b/inner.txt");
    Tree.MakeFolder("a/b/deep");
    Tree.MakeFolder("a/c");
    // A hidden folder must stay out of the list like the visible ones.
    Tree.MakeFolder("a/.hidden");
    const QStringList aFiles{"one.txt", "two.txt"};
    struct Case {
        QStringList Visits; // below a, the last one is where the list must stand
        QStringList Files;
    };
    // An empty string stands for a itself. The cases come back to a parent after its subfolders
    // were read, which is when folder rows could slip in; the last one ends in a folder without
    // files and expects an empty list.
    const Case cases[] = {
        {{"b", "c", ""}, aFiles},
        {{"b/deep", "b"}, {"inner.txt"}},
        {{"c", "b/deep", "b", "", "c", ""}, aFiles},
        {{"b", "b/deep"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Visits.join(u' ').toStdString());
        QString dir = Tree.Path("a");
        Run(dir, [&](TShellDirDialog *d) {
            auto *files = Control<QCheckBox>(d, "cbxFiles");
            if (!files->isChecked()) // the window keeps it between calls
                Click(files);
            auto *list = Control<QTreeView>(d, "ShellListView");
            QString folder;
            for (const QString &visit : c.Visits) {
                folder = visit.isEmpty() ? Tree.Path("a") : Tree.Path("a/" + visit);
                Select(d, folder);
                // Waits after each visit, so the next one starts with the list already standing at
                // the folder just chosen.
                EXPECT_TRUE(QTest::qWaitFor([&] {
                    return list->rootIndex().data(QFileSystemModel::FilePathRole).toString() ==
                           folder;
                })) << folder.toStdString();
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return ListedNames(list) == c.Files; }))
                << ListedNames(list).join(u' ').toStdString();
            QTest::qWait(300); // folders still being read would show up by now
            EXPECT_EQ(list->rootIndex().data(QFileSystemModel::FilePathRole).toString(), folder);
            EXPECT_EQ(ListedNames(list), c.Files) << ListedNames(list).join(u' ').toStdString();
            Press(d, "btbCancel");
        });
    }
}

// Every caption fits its control at 9, 10 and 11 points, in English and
// German, and every control with a caption has an access key of its own.
TEST_F(ShellDirDialogTest, CaptionsFitAndHaveDistinctAccessKeysInBothLanguages)
{
    for (const char *language : {"en", "de"}) {
        for (int points : {9, 10, 11}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(points) + " pt");
            ScopedLanguage lang(QString::fromLatin1(language));
            const ScopedFontSize fontSize(points);
            // Needs its own dialog for each of the six rounds, created while the language and font
            // of the round are in force; the fixture's dialog was built before either was set.
            TShellDirDialog dialog;
            QString dir = Tree.Path();
            ModalScript script;
            script.On<TShellDirDialog>([&](TShellDirDialog *d) {
                // Shows the file list first, so that controls visible with it are checked too.
                Click(Control<QCheckBox>(d, "cbxFiles"));
                QStringList keys;
                for (QWidget *w : d->findChildren<QWidget *>()) {
                    QString text;
                    if (auto *b = qobject_cast<QAbstractButton *>(w))
                        text = b->text();
                    else if (auto *l = qobject_cast<QLabel *>(w))
                        text = l->text();
                    // Widgets that are neither buttons nor labels end up with an empty text and
                    // are skipped here, as are hidden ones.
                    if (!w->isVisible() || text.isEmpty())
                        continue;
                    EXPECT_LE(w->sizeHint().width(), w->width()) << text.toStdString();
                    EXPECT_LE(w->sizeHint().height(), w->height()) << text.toStdString();
                    const qsizetype amp = text.indexOf(u'&');
                    ASSERT_GE(amp, 0) << text.toStdString();
                    // The character after the ampersand is the access key, in lower case because
                    // keys are matched without regard to case: "Datei&en anzeigen" gives "e".
                    keys.append(text.mid(amp + 1, 1).toLower());
                }
                keys.sort();
                // removeDuplicates returns how many entries it took out, so 0 means that no two
                // controls share a key.
                EXPECT_EQ(keys.removeDuplicates(), 0) << keys.join(u' ').toStdString();
                Press(d, "btbCancel");
            });
            // Passing a home folder makes the home button visible, so its caption is among those
            // checked.
            dialog.Execute("Fit", true, true, false, Tree.Path(), dir);
        }
    }
}

TEST_F(ShellDirDialogTest, GermanTextsComeFromTheCatalog)
{
    // Has to come before the dialog, which takes its texts from the language in force when it is
    // created.
    ScopedLanguage german("de");
    TShellDirDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QString("Verzeichnis auswählen"));
    EXPECT_EQ(Control<QCheckBox>(&dialog, "cbxFiles")->text(), QString("Datei&en anzeigen"));
    EXPECT_EQ(Tool(&dialog, "spbUp")->toolTip(), QString("Eine Ebene höher"));
}

// The longest stop of the event loop while Done is not yet true.
qint64 LongestStall(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    // Each tick measures the time since the one before. With a last tick at 10 ms and the loop
    // blocked until 400 ms, the next tick records a stall of 390 ms.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticker.start(5);
    while (!done() && clock.elapsed() < limitMs)
        QTest::qWait(5);
    EXPECT_TRUE(done()) << "not done within " << limitMs << " ms";
    // Counts the time since the last tick as well, or a stop that lasts to the very end would be
    // missed.
    return std::max(longest, clock.elapsed() - last);
}

// What keeps a large folder from blocking the window, asserted as it is
// built rather than timed (a timed limit fails on a loaded machine): every
// file-system model of the dialog reads on Qt's own gatherer thread and uses
// the plain icons, which open no file; the click returns before the list is
// filled, and the list fills in the end. How long the window stalls is
// measured by bench/picker.
TEST_F(ShellDirDialogTest, AFolderOf100000EntriesLoadsWithoutBlockingTheWindow)
{
    const QString big = Tree.MakeFolder("big");
    const QByteArray prefix = QFile::encodeName(big) + "/entry-";
    for (int i = 0; i < 100000; ++i) {
        const int fd = open((prefix + QByteArray::number(i)).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        // Closed at once, since 100000 open files would exceed the usual limit for a process.
        close(fd);
    }
    QString dir = big;
    Run(dir, [&](TShellDirDialog *d) {
        for (const QFileSystemModel *model : d->findChildren<QFileSystemModel *>())
            EXPECT_EQ(model->iconProvider(), PlainIconProvider())
                << "an icon provider that opens files";
        // Without any model the loop above would pass without having checked anything.
        EXPECT_FALSE(d->findChildren<QFileSystemModel *>().isEmpty());
        Click(Control<QCheckBox>(d, "cbxFiles"));
        auto *list = Control<QTreeView>(d, "ShellListView");
        // No events are handled between the click and this line, so rows present now can only have
        // been added during the click itself.
        EXPECT_LT(list->model()->rowCount(list->rootIndex()), 100000)
            << "the list was filled on the window's thread";
        // The limit of two minutes is there to end a hanging test and says nothing about the speed
        // expected.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return list->model()->rowCount(list->rootIndex()) == 100000; }, 120000));
        Press(d, "btbCancel");
    });
}

// A FUSE mount whose server never answers: every look into it waits until it
// is taken down again. It claims to be sshfs, a network file system.
class DeadMount
{
public:
    explicit DeadMount(const QString &folder) : FFolder(QFile::encodeName(folder))
    {
        // The open descriptor stands for the file system's server. Nothing in this class reads
        // from it, so the kernel's requests stay unanswered.
        FFd = open("/dev/fuse", O_RDWR);
        if (FFd < 0)
            return;
        // The kernel requires these four options for a FUSE mount. rootmode is octal, and 40000
        // marks the root as a directory.
        const QByteArray options =
            "fd=" + QByteArray::number(FFd) + ",rootmode=40000,user_id=0,group_id=0";
        FMounted = mount("dead", FFolder.constData(), "fuse.sshfs", 0, options.constData()) == 0;
    }
    ~DeadMount()
    {
        // MNT_DETACH takes the mount out of the tree even while something still waits in it; a
        // plain unmount would fail as busy.
        if (FMounted)
            umount2(FFolder.constData(), MNT_DETACH);
        if (FFd >= 0)
            close(FFd);
    }
    bool Mounted() const { return FMounted; }

private:
    QByteArray FFolder;
    // Stays -1 when the device cannot be opened, and the destructor then has nothing to close.
    int FFd = -1;
    bool FMounted = false;
};

// A look into a mount that never answers would wait for ever: any limit
// tells it apart, and a generous one holds on a loaded machine too.
constexpr qint64 NeverMs = 10000;

TEST_F(ShellDirDialogTest, AMountThatNeverAnswersDoesNotBlockTheWindow)
{
    TShellDirDialog dialog; // outlives the mount: its model waits for it
    // Declared after the dialog and therefore destroyed before it, so waiting reads are released
    // before the dialog's models shut down.
    DeadMount dead(Tree.MakeFolder("dead"));
    if (!dead.Mounted())
        GTEST_SKIP() << "cannot mount a FUSE file system here (needs root and /dev/fuse)";
    QString dir = Tree.Path("dead/share/folder");
    QElapsedTimer clock;
    clock.start();
    ModalScript script;
    script.On<TShellDirDialog>([&](TShellDirDialog *d) {
        // The clock was started before Execute, so this covers the opening of the dialog with a
        // starting folder inside the dead mount.
        EXPECT_LT(clock.elapsed(), NeverMs);
        // A folder that gives no answer is treated like a missing one, and the picker falls back
        // to the documents.
        EXPECT_EQ(Field(d)->currentText(), Documents);
        clock.restart();
        Retype(Field(d)->lineEdit(), Tree.Path("dead/some/folder"));
        EXPECT_FALSE(OkEnabled(d));
        const qint64 typingMs = clock.elapsed();
        EXPECT_LT(typingMs, NeverMs) << "typing waits for the mount at every key";
        clock.restart();
        // Reads the folder that contains the mount, so the model comes across the dead entry while
        // listing its neighbours.
        Select(d, Tree.Path());
        Key(d, Qt::Key_F5);
        // There is no event to wait for, so the loop is simply watched until 1500 ms after the
        // restart of the clock; the 3000 ms limit allows for a slow machine.
        const qint64 stall = LongestStall([&] { return clock.elapsed() > 1500; }, 3000);
        printf("[ measured ] typing a path into the dead mount took %lld ms; reading its parent: "
               "longest stall %lld ms\n",
               typingMs, stall);
        EXPECT_LT(stall, NeverMs);
        Press(d, "btbCancel");
    });
    dialog.Execute("Dead", false, true, false, {}, dir);
}

} // namespace
