// The handlers of the folder picker: the tree's selection, the path field,
// the buttons, the context menu and the keys the window sees first.

#include "dialogs/InpText.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/Placement.h"
#include "dialogs/SelectDlg.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShellDirDlgHistory.h"
#include "dialogs/ShellDirDlgTree.h"
#include "fileops/DeleteDirTree.h"
#include "fileops/PathUtils.h"
#include "fileops/SafeFormat.h"
#include "platform/FileSystem.h"
#include "platform/Translation.h"
#include "platform/Trash.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

namespace
{

QString Tr(const char *text)
{
    return gnugettext::dgettext(gnugettext::DialogsDomain, text);
}

// Results of the question before a deletion.
constexpr int DeleteDefinitely = 0;
constexpr int DeleteToTrash = 1;

} // namespace

void TShellDirDialog::ShellTreeViewChange()
{
    // Not while Execute prepares the window.
    if (!isVisible() || !ShellTreeView->HasSelection())
        return;
    btbOK->setEnabled(ShellTreeView->SelectedIsDir());
    const QString path = ShellTreeView->Path();
    // A folder link shows the folder it leads to; a dangling one shows nothing.
    SetPathField(ShellTreeView->SelectedIsLink() ? QFileInfo(path).canonicalFilePath() : path);
    BindFileList(path);
}

void TShellDirDialog::cbxSelectedDirChange()
{
    btbOK->setEnabled(PathFieldIsFolder());
    ReadFolderForCompletion();
}

void TShellDirDialog::cbxSelectedDirCloseUp()
{
    // The entry the list stands at; none when the field's text is no entry.
    const int index = cbxSelectedDir->findText(PathField(), Qt::MatchFixedString);
    ShowDirectory(index >= 0 ? cbxSelectedDir->itemText(index) : QString());
    SetPathField(ShellTreeView->Path());
}

void TShellDirDialog::cbxFilesClick(bool checked)
{
    if (isVisible())
        ShowFileView(checked);
}

void TShellDirDialog::btbOKClick()
{
    AddDirToHistory(PathField());
    done(mrOk);
}

void TShellDirDialog::AddDirToHistory(const QString &dir)
{
    if (cbxSelectedDir->findText(dir, Qt::MatchFixedString) < 0) {
        const QString text = PathField();
        cbxSelectedDir->addItem(dir);
        SetPathField(text);
    }
}

void TShellDirDialog::spbHomeClick()
{
    ShowDirectory(FDefaultDir);
    SetPathField(ShellTreeView->Path());
}

void TShellDirDialog::spbUpClick()
{
    const QString before = ShellTreeView->Path();
    if (!ShellTreeView->HasSelection() || ShellTreeView->SelectedIsTop() || FRoot == rfPersonal) {
        // Above the tree's top folder lies the whole computer.
        SetRoot(rfMyComputer);
        PressRootButton(rfMyComputer);
        if (!before.isEmpty())
            ShellTreeView->SetPath(ParentDirectory(before));
    } else {
        ShellTreeView->SetPath(ParentDirectory(before));
    }
    ShellTreeView->MakeSelectionVisible();
    ShellTreeView->setFocus();
}

void TShellDirDialog::spbNewClick()
{
    const QString base = ShellTreeView->Path();
    QString name;
    if (InputText(TopRightOf(spbNew, 5, 0), base, Tr(D_("New subdirectory:")), name)) {
        const QString folder = AddPathDelimiter(base) + name;
        if (ForceDirectories(folder) == 0) {
            SetRoot(rfMyComputer);
            PressRootButton(rfMyComputer);
            ShellTreeView->SetPath(folder);
            ShellTreeView->MakeSelectionVisible();
        } else {
            ErrorDialog(SafeFormat(Tr(D_("Could not create directory:\r\n%s!")), {folder}));
        }
    }
    ShellTreeView->setFocus();
}

void TShellDirDialog::DeleteFolderClick()
{
    const QString folder = ShellTreeView->Path();
    if (folder.isEmpty())
        return;
    const int answer = ShowSelectDialog(
        Tr(D_("Delete directory")), SafeFormat(Tr(D_("Delete \"%s\"")), {folder}), mtConfirmation,
        fsBold, {Tr(D_("Definitely")), Tr(D_("To recycle bin"))}, {}, 0, SelectCancelled);
    if (answer < 0)
        return;
    spbUpClick();
    bool failed = false;
    if (answer == DeleteToTrash) {
        failed = MoveToTrash(folder) != 0;
        if (!failed)
            InfoDialog(SafeFormat(Tr(D_("%s moved to Recycle Bin!")), {folder}));
    } else if (answer == DeleteDefinitely) {
        TDeleteCounts counts;
        DeleteDirTree(folder, {}, true, counts);
        failed = counts.Errors != 0;
        if (!failed)
            InfoDialog(SafeFormat(Tr(D_("%u directories with %u files deleted!")),
                                  {uint64_t(counts.Dirs), uint64_t(counts.Files)}));
    }
    if (failed)
        ErrorDialog(SafeFormat(Tr(D_("Error deleting directory:\r\n%s!")), {folder}));
    RefreshSelected();
}

void TShellDirDialog::PopupMenuPopup(const QPoint &pos)
{
    // A right click selects the folder under the mouse first.
    const QModelIndex index = ShellTreeView->indexAt(pos);
    if (index.isValid())
        ShellTreeView->setCurrentIndex(index);
    RefreshSelected();
    PopupMenu->popup(ShellTreeView->viewport()->mapToGlobal(pos));
}

bool TShellDirDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == ShellListView->viewport())
        ApplyColumnWidths();
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget *>(watched)->window() != this)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_F5 &&
        !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        RefreshSelected();
        return true;
    }
    // Enter closes with OK from every control, except while a file is renamed.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The key comes up from the focused control: a file name edited in place.
    const bool renaming = ShellListView->viewport()->isAncestorOf(QApplication::focusWidget());
    if (enter && !renaming) {
        done(mrOk);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
