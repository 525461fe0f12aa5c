#include "engine/SelectionList.h"

void TSelectionList::Append(const QString &name, const TFileData &data)
{
    const QString key = KeyOf(name);
    if (!FIndex.contains(key))
        FIndex.insert(key, Count());
    FEntries.push_back({name, data});
}

qsizetype TSelectionList::FindOrAppend(const QString &name, const QString &key,
                                       const TFileData &data)
{
    if (const auto found = FIndex.constFind(key); found != FIndex.constEnd())
        return found.value();
    FIndex.insert(key, Count());
    FEntries.push_back({name, data});
    return -1;
}
