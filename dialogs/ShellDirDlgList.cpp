/*
 * Narrows a file system model to one listed folder: SetFolder starts the reading and moves the
 * filter, FolderIndex gives the view its root, and sorting goes straight to the model.
 */
#include "dialogs/ShellDirDlgList.h"

#include <QFileSystemModel>

TFileListFilter::TFileListFilter(QFileSystemModel *files, QObject *parent)
    : QSortFilterProxyModel(parent), FFiles(files)
{
    setSourceModel(files);
}

void TFileListFilter::SetFolder(const QString &folder)
{
    FFiles->setRootPath(folder);
    const QModelIndex index = FFiles->index(folder);
    // Listing the same folder again needs no new filtering.
    if (index == FFolder)
        return;
    FFolder = index;
    invalidateRowsFilter();
}

QModelIndex TFileListFilter::FolderIndex() const
{
    return mapFromSource(FFolder);
}

void TFileListFilter::sort(int column, Qt::SortOrder order)
{
    FFiles->sort(column, order);
}

bool TFileListFilter::filterAcceptsRow(int row, const QModelIndex &parent) const
{
    return parent != FFolder || !FFiles->isDir(FFiles->index(row, 0, parent));
}
