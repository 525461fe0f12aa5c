#pragma once
// The lines of the log list. Lines are only appended; they wait in a batch
// until Flush hands them to the view at once, so that a long run does not lay
// the list out again for every line.

#include <QAbstractListModel>
#include <QStringList>

class TLogListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void Append(const QString &line) { FPending.append(line); }
    // Shows the waiting lines.
    void Flush();
    void Clear();
    // Every line, shown or waiting.
    QStringList Lines() const { return FLines + FPending; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QStringList FLines;
    QStringList FPending;
};
