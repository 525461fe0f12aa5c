#include "engine/SelectionList.h"

qsizetype TSelectionList::IndexOf(const QString &name) const
{
    return FIndex.value(name.toCaseFolded(), -1);
}

void TSelectionList::Append(const QString &name, const TFileData &data)
{
    const QString key = name.toCaseFolded();
    if (!FIndex.contains(key))
        FIndex.insert(key, Count());
    FEntries.push_back({name, data});
}
