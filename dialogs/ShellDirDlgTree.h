#pragma once
// The folder tree of the folder picker: the folders below one root folder,
// which is the tree's single top node, read in the background by a
// QFileSystemModel so that a large or slow folder never blocks the window.

#include <QPersistentModelIndex>
#include <QString>
#include <QTreeView>

class QFileSystemModel;
class TRootFilter;

class TShellTreeView : public QTreeView
{
public:
    explicit TShellTreeView(QWidget *parent = nullptr);

    // Shows Folder and everything below it; the selection goes to Folder.
    void SetRootFolder(const QString &folder);
    QString RootFolder() const { return FRootFolder; }

    // Selects Path, expanding the tree down to it; false when Path is no
    // folder below the root. Once the model has read the folders on the way,
    // the selection is scrolled into view again and Path is expanded.
    bool SetPath(const QString &path);
    // The folder of the selected node; empty without one.
    QString Path() const;

    bool HasSelection() const { return currentIndex().isValid(); }
    bool SelectedIsTop() const;
    bool SelectedIsLink() const;
    bool SelectedIsDir() const;
    void MakeSelectionVisible();

    // Reads the children of Folder again.
    void RefreshFolder(const QString &folder);
    void SetShowHidden(bool show);

    QFileSystemModel *FileModel() const { return FModel; }

private:
    QModelIndex ViewIndex(const QString &path) const;
    QString PathOf(const QModelIndex &viewIndex) const;
    void DirectoryLoaded(const QString &folder);

    QFileSystemModel *FModel;
    TRootFilter *FFilter;
    QString FRootFolder;
    QString FPendingPath; // selected by SetPath, waiting for its folders to be read
};
