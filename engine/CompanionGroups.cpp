#include "engine/CompanionGroups.h"

#include "engine/ScanNames.h"
#include "engine/StorableNames.h"
#include "fileops/ContentCompare.h"

#include <algorithm>

QString StemOf(const QString &name)
{
    const qsizetype dot = name.indexOf(u'.', 1);
    return dot < 0 ? name : name.left(dot);
}

QString InsertStemSuffix(const QString &name, const QString &suffix)
{
    const qsizetype stem = StemOf(name).size();
    return name.left(stem) + suffix + name.mid(stem);
}

std::vector<std::vector<size_t>> GroupByStem(const std::vector<TCompanion> &files)
{
    std::vector<std::vector<size_t>> groups;
    QHash<QString, size_t> byStem;
    for (size_t i = 0; i < files.size(); ++i) {
        const QString key = TSelectionList::KeyOf(StemOf(files[i].Name));
        const QString nameKey = TSelectionList::KeyOf(files[i].Name);
        const auto found = byStem.constFind(key);
        // Two names that differ only in case are two files of one name:
        // the later one competes as a group of its own.
        const auto sameName = [&](size_t member) {
            return TSelectionList::KeyOf(files[member].Name) == nameKey;
        };
        if (found == byStem.cend() ||
            std::any_of(groups[*found].begin(), groups[*found].end(), sameName)) {
            byStem.insert(key, groups.size());
            groups.push_back({i});
        } else {
            groups[*found].push_back(i);
        }
    }
    return groups;
}

void TCompanionGroups::AddGroup(std::vector<TCompanion> members)
{
    TGroup g;
    g.Stem = StemOf(members.front().Name);
    for (const TCompanion &member : members)
        g.Newest = std::max(g.Newest, member.File.Ts);
    g.Members = std::move(members);
    const qsizetype id = qsizetype(FGroups.size());
    FGroups.push_back(std::move(g));
    const QString key = TSelectionList::KeyOf(FGroups[size_t(id)].Stem);
    const auto holder = FHolder.constFind(key);
    if (holder == FHolder.cend()) {
        FHolder.insert(key, id);
        Keep(id);
        return;
    }
    TGroup &kept = FGroups[size_t(*holder)];
    TGroup &added = FGroups[size_t(id)];
    switch (FChoice.Policy) {
    case TDuplicatePolicy::dpRetainRecent:
    case TDuplicatePolicy::dpRetainOldest: {
        const bool replaces = FChoice.Policy == TDuplicatePolicy::dpRetainRecent
                                  ? added.Newest >= kept.Newest
                                  : added.Newest < kept.Newest;
        if (replaces) { // in the place of the group it replaces
            added.Place = kept.Place;
            FOrder[size_t(kept.Place)] = id;
            kept.Place = -1;
            FHolder.insert(key, id);
        }
        return;
    }
    case TDuplicatePolicy::dpRetainAll:
        if (FChoice.SkipIdentical)
            if (const qsizetype same = IdenticalGroup(*holder, added); same >= 0) {
                added.CopyOf = same;
                Keep(id);
                return;
            }
        KeepUnderOwnStem(*holder, id);
        return;
    }
}

void TCompanionGroups::Keep(qsizetype group)
{
    FGroups[size_t(group)].Place = qsizetype(FOrder.size());
    FOrder.push_back(group);
}

// With names by folder, the group of the source folder itself keeps the
// stem, and a group of a subfolder that had it makes way.
void TCompanionGroups::KeepUnderOwnStem(qsizetype base, qsizetype group)
{
    const bool byFolder = FChoice.Rename == rmFolder;
    TGroup &g = FGroups[size_t(group)];
    if (byFolder && InSourceFolder(g) && !InSourceFolder(FGroups[size_t(base)])) {
        FHolder.insert(TSelectionList::KeyOf(g.Stem), group);
        Keep(group);
        FKeptUnder.insert(group, FKeptUnder.take(base));
        KeepUnderOwnStem(group, base);
        return;
    }
    QString own;
    if (byFolder && !InSourceFolder(g)) {
        own = FolderPrefixedStem(g);
        if (FHolder.contains(TSelectionList::KeyOf(own)))
            own.clear();
    }
    if (own.isEmpty()) {
        int32_t &counter = FCounter[TSelectionList::KeyOf(g.Stem)];
        do
            own = g.Stem + u'-' + QString::number(++counter);
        while (FHolder.contains(TSelectionList::KeyOf(own)));
    }
    g.Own = own;
    FHolder.insert(TSelectionList::KeyOf(own), group);
    if (g.Place < 0)
        Keep(group);
    FKeptUnder[base].push_back(group);
}

QString TCompanionGroups::FolderPrefixedStem(const TGroup &g) const
{
    const QString prefixed = WithFolderName(FFolders.FolderPath(Folder(g)), g.Stem);
    return FChoice.StorableNames ? StorableName(prefixed) : prefixed;
}

QString TCompanionGroups::NameInTarget(const TGroup &g, const TCompanion &member) const
{
    if (g.Own.isEmpty())
        return member.Name;
    return g.Own + member.Name.mid(g.Stem.size());
}

// A group whose every file has the bytes of the file of the same name in
// one group kept for the stem; -1 when there is none.
qsizetype TCompanionGroups::IdenticalGroup(qsizetype base, const TGroup &g)
{
    if (SameFiles(FGroups[size_t(base)], g))
        return base;
    const auto kept = FKeptUnder.constFind(base);
    if (kept == FKeptUnder.cend())
        return -1;
    for (const qsizetype other : *kept)
        if (SameFiles(FGroups[size_t(other)], g))
            return other;
    return -1;
}

bool TCompanionGroups::SameFiles(const TGroup &kept, const TGroup &g)
{
    if (kept.Members.size() != g.Members.size())
        return false;
    for (const TCompanion &member : g.Members) {
        const QString key = TSelectionList::KeyOf(member.Name);
        const auto match =
            std::find_if(kept.Members.begin(), kept.Members.end(),
                         [&](const TCompanion &k) { return TSelectionList::KeyOf(k.Name) == key; });
        if (match == kept.Members.end() || match->File.Size != member.File.Size ||
            !FContents.Same(FFolders.SourcePathOf(match->File), FFolders.SourcePathOf(member.File)))
            return false;
    }
    return true;
}

void TCompanionGroups::AppendTo(TSelectionList &selection) const
{
    // The entry of each group's first file, for the copies that refer to it.
    std::vector<qsizetype> first(FGroups.size(), -1);
    for (const qsizetype id : FOrder) {
        const TGroup &g = FGroups[size_t(id)];
        first[size_t(id)] = selection.Count();
        for (const TCompanion &member : g.Members) {
            if (g.CopyOf < 0) {
                selection.Append(NameInTarget(g, member), member.File);
                continue;
            }
            // The copy of the member of the same name in the group it copies.
            const TGroup &kept = FGroups[size_t(g.CopyOf)];
            const QString key = TSelectionList::KeyOf(member.Name);
            for (size_t m = 0; m < kept.Members.size(); ++m)
                if (TSelectionList::KeyOf(kept.Members[m].Name) == key)
                    selection.AppendIdentical(first[size_t(g.CopyOf)] + qsizetype(m), member.File);
        }
    }
}
