#include "engine/SelectionList.h"

qsizetype TSelectionList::IndexOfKey(const QString &key) const
{
    const auto found = FIndex.find(key);
    return found == FIndex.end() ? -1 : found->second;
}

void TSelectionList::Append(const QString &name, const QString &key, const TFileData &data)
{
    FIndex.try_emplace(key, Count());
    FEntries.push_back({name, data});
}
