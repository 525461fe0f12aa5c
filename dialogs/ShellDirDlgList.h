#pragma once
// The file list of the folder picker: the files of one folder, without its
// subfolders.

#include <QPersistentModelIndex>
#include <QSortFilterProxyModel>

class QFileSystemModel;

// Stands between the list's QFileSystemModel and its view. The model keeps
// every folder it was ever asked for by path visible, whatever its filter
// says, so each folder visited before would show up among its parent's
// files; this filter hides the folders among the children of the listed
// folder. Everything above the listed folder passes, so that its index
// stays valid. Sorting is left to the model, which knows sizes and dates.
class TFileListFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    TFileListFilter(QFileSystemModel *files, QObject *parent);

    // Lists the files of Folder and reads it in the background.
    void SetFolder(const QString &folder);
    // The index of the listed folder, the root of the list's view.
    QModelIndex FolderIndex() const;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override;

private:
    QFileSystemModel *FFiles;
    QPersistentModelIndex FFolder; // in the model
};
