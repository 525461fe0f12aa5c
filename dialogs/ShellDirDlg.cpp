#include "dialogs/ShellDirDlg.h"

#include "dialogs/MsgDialogs.h"
#include "dialogs/Placement.h"
#include "dialogs/ShellDirDlgHistory.h"
#include "dialogs/ShellDirDlgList.h"
#include "dialogs/ShellDirDlgTree.h"
#include "fileops/PathUtils.h"
#include "platform/FileSystem.h"
#include "platform/Mounts.h"
#include "platform/ShellFolders.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeView>

namespace
{

// How long a network file system may take to say whether a folder exists.
constexpr int ProbeMs = 300;

QString ExistingOrHome(const QString &folder)
{
    return !folder.isEmpty() && DirectoryExists(folder) ? folder : ProfileFolder();
}

QString DesktopFolder()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

// A desktop or documents folder that is missing, or is the home folder
// itself, gets no root button: the Home root stands for it.
bool IsOwnFolder(const QString &folder)
{
    return !folder.isEmpty() && DirectoryExists(folder) &&
           QDir::cleanPath(folder) != ProfileFolder();
}

} // namespace

QString RootFolderPath(TRootFolder root)
{
    switch (root) {
    case rfHome:
        return ProfileFolder();
    case rfDesktop:
        return ExistingOrHome(DesktopFolder());
    case rfPersonal:
        return ExistingOrHome(DocumentsFolder());
    case rfNetwork:
        return NetworkMountsFolder();
    case rfMyComputer:
        break;
    }
    return QStringLiteral("/");
}

bool TShellDirDialog::Execute(const QString &title, bool hidden, bool fileView, bool zipAsFiles,
                              const QString &homeDir, QString &dir)
{
    Q_UNUSED(zipAsFiles); // the Linux desktop shows archives as files
    setWindowTitle(title);
    FDefaultDir = homeDir;
    ShellTreeView->SetShowHidden(hidden);
    ShowDirectory(dir);
    QDir::Filters listFilter = QDir::Files;
    if (hidden)
        listFilter |= QDir::Hidden | QDir::System;
    FListModel->setFilter(listFilter);
    ShowExistingRoots();
    SetPathField(ShellTreeView->Path());
    cbxFiles->setVisible(fileView);
    ShowFileView(fileView && cbxFiles->isChecked());

    FitFormToWorkArea(this);
    spbHome->setVisible(!FDefaultDir.isEmpty());
    if (PathFieldIsFolder())
        ShellTreeView->SetPath(PathField());
    ShellTreeView->MakeSelectionVisible();
    ShellTreeView->setFocus();
    if (exec() != mrOk)
        return false;
    dir = AddPathDelimiter(PathField());
    return true;
}

void TShellDirDialog::ShowDirectory(const QString &folder)
{
    QString dir = folder.isEmpty() ? FDefaultDir : folder;
    TRootFolder root = rfMyComputer;
    QString rootFolder;
    if (dir.isEmpty()) {
        root = rfHome;
        dir = RootFolderPath(rfHome);
    } else if (!DirectoryExistsWithin(dir, ProbeMs)) {
        dir = ExistingOrHome(DocumentsFolder());
    } else if (const TMountEntry mount = MountOf(dir); IsNetworkFileSystemType(mount.Type)) {
        root = rfNetwork;
        // A share mounted outside the network mounts folder is shown from its mount point.
        const QString mounts = RootFolderPath(rfNetwork);
        const QString clean = QDir::cleanPath(dir);
        if (clean != mounts && !clean.startsWith(AddPathDelimiter(mounts)))
            rootFolder = mount.MountPoint;
    }
    PressRootButton(root);
    SetRoot(root, rootFolder);
    // The model reads the folders on the way in the background; the tree
    // scrolls to the selection and expands it once they are in.
    ShellTreeView->ShowPath(dir);
}

void TShellDirDialog::ShowFileView(bool show)
{
    RememberPanelWidths();
    if (show) {
        PanelRight->show();
        FListBound = true;
        resize(FLeftWidth + Splitter->handleWidth() + FRightWidth, height());
        Splitter->setSizes({FLeftWidth, FRightWidth});
        if (PathFieldIsFolder())
            ShellTreeView->SetPath(PathField());
        BindFileList(ShellTreeView->Path());
    } else {
        PanelRight->hide();
        FListBound = false;
        resize(FLeftWidth, height());
    }
    SetPathField(ShellTreeView->Path());
    btbOK->setEnabled(PathFieldIsFolder());
}

void TShellDirDialog::SetRoot(TRootFolder root, const QString &folder)
{
    FRoot = root;
    ShellTreeView->SetRootFolder(folder.isEmpty() ? RootFolderPath(root) : folder);
}

void TShellDirDialog::PressRootButton(TRootFolder root)
{
    RootButton(root)->setChecked(true);
}

void TShellDirDialog::ShowExistingRoots()
{
    spbDesktop->setVisible(IsOwnFolder(DesktopFolder()));
    spbMyFiles->setVisible(IsOwnFolder(DocumentsFolder()));
}

void TShellDirDialog::SetPathField(const QString &text)
{
    cbxSelectedDir->setEditText(text);
}

QString TShellDirDialog::PathField() const
{
    return cbxSelectedDir->currentText();
}

bool TShellDirDialog::PathFieldIsFolder() const
{
    return !PathField().isEmpty() && DirectoryExistsWithin(PathField(), ProbeMs);
}

void TShellDirDialog::BindFileList(const QString &folder)
{
    if (!FListBound || folder.isEmpty())
        return;
    FListFilter->SetFolder(folder);
    ShowListedFolder();
}

// The list stands at the listed folder, also once the model has read more.
void TShellDirDialog::ShowListedFolder()
{
    const QModelIndex folder = FListFilter->FolderIndex();
    if (folder.isValid() && ShellListView->rootIndex() != folder)
        ShellListView->setRootIndex(folder);
}

// While the window is shown the panels have their real widths; before, the
// remembered ones stand.
void TShellDirDialog::RememberPanelWidths()
{
    if (!isVisible())
        return;
    FLeftWidth = PanelLeft->width();
    if (PanelRight->isVisible())
        FRightWidth = PanelRight->width();
}

void TShellDirDialog::RefreshSelected()
{
    if (!ShellTreeView->HasSelection())
        return;
    ShellTreeView->RefreshFolder(ShellTreeView->Path());
    if (FListBound)
        BindFileList(ShellTreeView->Path());
}

// The completer's model reads a folder only once asked to; the folder the
// typed name lies in is read as soon as it answers within the probe's time,
// so that a mount that never answers cannot block the window.
void TShellDirDialog::ReadFolderForCompletion()
{
    const QString text = PathField();
    const QString folder = text.left(text.lastIndexOf(PathDelim) + 1);
    if (folder.isEmpty() || folder == FCompletedFolder || !DirectoryExistsWithin(folder, ProbeMs))
        return;
    FCompletedFolder = folder;
    static_cast<QFileSystemModel *>(FFolderCompleter->model())->setRootPath(folder);
}
