#include "dialogs/ShellDirDlg.h"

#include "dialogs/MsgDialogs.h"
#include "dialogs/Placement.h"
#include "dialogs/ShellDirDlgHistory.h"
#include "dialogs/ShellDirDlgTree.h"
#include "fileops/PathUtils.h"
#include "platform/FileSystem.h"
#include "platform/Mounts.h"
#include "platform/ShellFolders.h"

#include <QButtonGroup>
#include <QCheckBox>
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

} // namespace

QString RootFolderPath(TRootFolder root)
{
    switch (root) {
    case rfDesktop:
        return ExistingOrHome(
            QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)));
    case rfPersonal:
        return ExistingOrHome(DocumentsFolder());
    case rfNetwork:
        return NetworkMountsFolder();
    case rfMyComputer:
        break;
    }
    return QStringLiteral("/");
}

bool TShellDirDialog::Execute(const QString &ATitle, bool Hidden, bool FileView, bool ZipAsFiles,
                              const QString &HomeDir, QString &Dir)
{
    Q_UNUSED(ZipAsFiles); // the Linux desktop shows archives as files
    setWindowTitle(ATitle);
    FDefaultDir = HomeDir;
    ShellTreeView->SetShowHidden(Hidden);
    ShowDirectory(Dir);
    QDir::Filters listFilter = QDir::Files;
    if (Hidden)
        listFilter |= QDir::Hidden | QDir::System;
    FListModel->setFilter(listFilter);
    SetPathField(ShellTreeView->Path());
    cbxFiles->setVisible(FileView);
    ShowFileView(FileView && cbxFiles->isChecked());

    FitFormToWorkArea(this);
    spbHome->setVisible(!FDefaultDir.isEmpty());
    if (PathFieldIsFolder())
        ShellTreeView->SetPath(PathField());
    ShellTreeView->MakeSelectionVisible();
    ShellTreeView->setFocus();
    if (exec() != mrOk)
        return false;
    Dir = AddPathDelimiter(PathField());
    return true;
}

void TShellDirDialog::ShowDirectory(const QString &folder)
{
    QString dir = folder.isEmpty() ? FDefaultDir : folder;
    PressRootButton(rfMyComputer);
    TRootFolder root = rfMyComputer;
    QString rootFolder;
    if (dir.isEmpty() || !DirectoryExistsWithin(dir, ProbeMs)) {
        dir = DocumentsFolder();
        if (dir.isEmpty())
            dir = QDir::currentPath();
    } else if (const TMountEntry mount = MountOf(dir); IsNetworkFileSystemType(mount.Type)) {
        root = rfNetwork;
        PressRootButton(rfNetwork);
        // A share mounted outside the network mounts folder is shown from its mount point.
        const QString mounts = RootFolderPath(rfNetwork);
        const QString clean = QDir::cleanPath(dir);
        if (clean != mounts && !clean.startsWith(AddPathDelimiter(mounts)))
            rootFolder = mount.MountPoint;
    }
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
    FListModel->setRootPath(folder);
    ShellListView->setRootIndex(FListModel->index(folder));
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
