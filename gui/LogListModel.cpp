/*
 * Moves the waiting lines into the shown list as one row insertion; a clear resets both.
 */
#include "gui/LogListModel.h"

void TLogListModel::Flush()
{
    // With an empty batch the last row would come before the first, which beginInsertRows does not
    // accept.
    if (FPending.isEmpty())
        return;
    const int first = int(FLines.size());
    beginInsertRows({}, first, first + int(FPending.size()) - 1);
    FLines.append(FPending);
    FPending.clear();
    endInsertRows();
}

void TLogListModel::Clear()
{
    beginResetModel();
    FLines.clear();
    FPending.clear();
    endResetModel();
}

int TLogListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FLines.size());
}

QVariant TLogListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= FLines.size())
        return {};
    return FLines[index.row()];
}
