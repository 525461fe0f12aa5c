#include "engine/CompanionGroups.h"

#include "fileops/ContentCompare.h"

#include <QSet>
#include <algorithm>

namespace
{
// A name without its last extension; a name whose only dot leads it (".profile") is all stem.
QString WithoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? name : name.left(dot);
}

// The stem of each file of a folder: its name without its last extension,
// or, where that is the whole name of another file of the folder
// ("IMG_1.JPG.xmp" beside "IMG_1.JPG"), that file's stem.
class TStems
{
public:
    TStems(const std::vector<TCompanion> &files, const std::vector<QString> &folded)
        : FFiles(files), FLengths(files.size(), -1)
    {
        for (size_t i = 0; i < files.size(); ++i) {
            FExact.insert(files[i].Name, i);
            FFolded.insert(folded[i], i); // the last of one folded name: any does
        }
    }

    qsizetype LengthOf(size_t i)
    {
        if (FLengths[i] < 0)
            FLengths[i] = Find(i);
        return FLengths[i];
    }

private:
    // Each step goes to a shorter name, so it ends.
    qsizetype Find(size_t i)
    {
        const QString &name = FFiles[i].Name;
        const QString base = WithoutExtension(name);
        if (base.size() == name.size())
            return name.size();
        auto owner = FExact.constFind(base);
        if (owner == FExact.cend())
            owner = FFolded.constFind(TSelectionList::KeyOf(base));
        // A name that folds to another length cannot lend its stem's length.
        if (owner == FFolded.cend() || FFiles[*owner].Name.size() != base.size())
            return base.size();
        return LengthOf(*owner);
    }

    const std::vector<TCompanion> &FFiles;
    std::vector<qsizetype> FLengths;
    QHash<QString, size_t> FExact;
    QHash<QString, size_t> FFolded;
};

// Joins units of files (lists of their indexes) that have one key, in
// order, where no file of one has the folded name of a file of the other.
std::vector<std::vector<size_t>> JoinByKey(const std::vector<std::vector<size_t>> &units,
                                           const std::vector<QString> &keys,
                                           const std::vector<QString> &folded)
{
    struct TJoined {
        std::vector<size_t> Files;
        QSet<QString> Names;
    };
    std::vector<TJoined> joined;
    QHash<QString, std::vector<size_t>> byKey;
    for (const std::vector<size_t> &unit : units) {
        std::vector<size_t> &candidates = byKey[keys[unit.front()]];
        const auto fits = [&](size_t j) {
            return std::none_of(unit.begin(), unit.end(),
                                [&](size_t i) { return joined[j].Names.contains(folded[i]); });
        };
        auto into = std::find_if(candidates.begin(), candidates.end(), fits);
        if (into == candidates.end()) {
            candidates.push_back(joined.size());
            joined.emplace_back();
            into = candidates.end() - 1;
        }
        TJoined &group = joined[*into];
        for (const size_t i : unit) {
            group.Files.push_back(i);
            group.Names.insert(folded[i]);
        }
    }
    std::vector<std::vector<size_t>> groups;
    groups.reserve(joined.size());
    for (TJoined &group : joined) {
        std::sort(group.Files.begin(), group.Files.end());
        groups.push_back(std::move(group.Files));
    }
    return groups;
}
} // namespace

// Files are joined by their exact stem first and then by the stem ignoring
// case: a companion finds the member of its own spelling before another.
std::vector<std::vector<size_t>> GroupCompanions(std::vector<TCompanion> &files)
{
    std::vector<QString> folded(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        folded[i] = TSelectionList::KeyOf(files[i].Name);
    TStems stems(files, folded);
    std::vector<QString> exactStems(files.size()), foldedStems(files.size());
    std::vector<std::vector<size_t>> singles(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        files[i].StemLength = stems.LengthOf(i);
        exactStems[i] = files[i].Name.left(files[i].StemLength);
        foldedStems[i] = TSelectionList::KeyOf(exactStems[i]);
        singles[i] = {i};
    }
    return JoinByKey(JoinByKey(singles, exactStems, folded), foldedStems, folded);
}

TContender TCompanionGroups::ContenderOf(const TGroup &g) const
{
    return {g.Newest, FIsSourceFolder(Folder(g))};
}

QString TCompanionGroups::StemOf(const TGroup &g)
{
    const TCompanion &first = g.Members.front();
    return first.Name.left(first.StemLength);
}

QString TCompanionGroups::NameInTarget(const TGroup &g, const TCompanion &member)
{
    if (g.Own.isEmpty())
        return member.Name;
    return g.Own + member.Name.mid(member.StemLength);
}

std::vector<qsizetype> TCompanionGroups::HoldersOf(const TGroup &g) const
{
    std::vector<qsizetype> holders;
    for (const TCompanion &member : g.Members) {
        const auto holder = FHolder.constFind(TSelectionList::KeyOf(member.Name));
        if (holder != FHolder.cend() &&
            std::find(holders.begin(), holders.end(), *holder) == holders.end())
            holders.push_back(*holder);
    }
    return holders;
}

void TCompanionGroups::AddGroup(std::vector<TCompanion> members)
{
    TGroup g;
    for (const TCompanion &member : members)
        g.Newest = std::max(g.Newest, member.File.Ts);
    g.Members = std::move(members);
    const std::vector<qsizetype> holders = HoldersOf(g);
    const auto id = qsizetype(FGroups.size());
    FGroups.push_back(std::move(g));
    if (holders.empty()) {
        Hold(id);
        Keep(id);
        return;
    }
    Compete(id, holders);
}

// Added against every group that holds one of its names: it takes their
// names only from them all, and with "all" it needs a stem that frees every name.
void TCompanionGroups::Compete(qsizetype added, const std::vector<qsizetype> &holders)
{
    qsizetype same = -1;
    const auto isCopy = [&] {
        return (same = IdenticalGroup(holders, FGroups[size_t(added)])) >= 0;
    };
    std::vector<TDuplicateVerdict> verdicts;
    verdicts.reserve(holders.size());
    for (const qsizetype holder : holders)
        verdicts.push_back(FRules.Decide(ContenderOf(FGroups[size_t(holder)]),
                                         ContenderOf(FGroups[size_t(added)]), isCopy));
    const qsizetype base = holders.front();
    switch (verdicts.front()) {
    case TDuplicateVerdict::TakesName:
    case TDuplicateVerdict::LeftOut: {
        const auto lost = std::find(verdicts.begin(), verdicts.end(), TDuplicateVerdict::LeftOut);
        if (lost != verdicts.end()) {
            LeaveOut(added, holders[size_t(lost - verdicts.begin())]);
            return;
        }
        // In the place of the first group it replaces.
        TGroup &g = FGroups[size_t(added)];
        g.Place = FGroups[size_t(base)].Place;
        FOrder[size_t(g.Place)] = added;
        for (const qsizetype holder : holders) {
            if (holder != base)
                FOrder[size_t(FGroups[size_t(holder)].Place)] = -1;
            LeaveOut(holder, added);
        }
        Hold(added);
        return;
    }
    case TDuplicateVerdict::CopyOfKept:
        FGroups[size_t(added)].CopyOf = same;
        Keep(added);
        return;
    case TDuplicateVerdict::TakesPlainName:
        if (holders.size() == 1) {
            Hold(added);
            Keep(added);
            FKeptUnder.insert(added, FKeptUnder.take(base));
            GiveOwnStem(added, base);
            return;
        }
        break;
    case TDuplicateVerdict::OwnName:
        break;
    }
    GiveOwnStem(base, added);
}

void TCompanionGroups::Hold(qsizetype group)
{
    const TGroup &g = FGroups[size_t(group)];
    for (const TCompanion &member : g.Members)
        FHolder.insert(TSelectionList::KeyOf(NameInTarget(g, member)), group);
}

void TCompanionGroups::Unhold(qsizetype group)
{
    const TGroup &g = FGroups[size_t(group)];
    for (const TCompanion &member : g.Members) {
        const auto holder = FHolder.find(TSelectionList::KeyOf(NameInTarget(g, member)));
        if (holder != FHolder.end() && *holder == group)
            FHolder.erase(holder);
    }
}

void TCompanionGroups::Keep(qsizetype group)
{
    FGroups[size_t(group)].Place = qsizetype(FOrder.size());
    FOrder.push_back(group);
}

void TCompanionGroups::LeaveOut(qsizetype group, qsizetype winner)
{
    Unhold(group);
    TGroup &g = FGroups[size_t(group)];
    g.Place = -1;
    g.BeatenBy = winner;
    FLeftOut.push_back(group);
}

// Group takes a stem of its own beside Base, whose names it shares.
void TCompanionGroups::GiveOwnStem(qsizetype base, qsizetype group)
{
    TGroup &g = FGroups[size_t(group)];
    const auto taken = [&](const QString &stem) {
        return std::any_of(g.Members.begin(), g.Members.end(), [&](const TCompanion &member) {
            return FHolder.contains(
                TSelectionList::KeyOf(stem + member.Name.mid(member.StemLength)));
        });
    };
    Unhold(group); // a group that made way for a file of the source folder
    const QString stem = StemOf(g);
    g.Own = FRules.OwnStem(stem, FFolders.FolderPath(Folder(g)), FIsSourceFolder(Folder(g)),
                           FCounter[TSelectionList::KeyOf(stem)], taken);
    Hold(group);
    if (g.Place < 0)
        Keep(group);
    FKeptUnder[base].push_back(group);
}

// A group whose every file has the bytes of the file of the same name in
// one group kept for those names; -1 when there is none.
qsizetype TCompanionGroups::IdenticalGroup(const std::vector<qsizetype> &holders, const TGroup &g)
{
    for (const qsizetype holder : holders) {
        if (SameFiles(FGroups[size_t(holder)], g))
            return holder;
        const auto kept = FKeptUnder.constFind(holder);
        if (kept == FKeptUnder.cend())
            continue;
        for (const qsizetype other : *kept)
            if (SameFiles(FGroups[size_t(other)], g))
                return other;
    }
    return -1;
}

// G may have fewer files than Kept: a card that lacks a sidecar holds a
// copy of the photos all the same.
bool TCompanionGroups::SameFiles(const TGroup &kept, const TGroup &g)
{
    const QHash<QString, size_t> keptAt = MembersByName(kept);
    for (const TCompanion &member : g.Members) {
        const auto at = keptAt.constFind(TSelectionList::KeyOf(member.Name));
        if (at == keptAt.cend())
            return false;
        const TCompanion &match = kept.Members[*at];
        if (match.File.Size != member.File.Size ||
            !FContents.Same(FFolders.SourcePathOf(match.File), FFolders.SourcePathOf(member.File)))
            return false;
    }
    return true;
}

// A group's members by their name keys: a group may hold thousands of
// files of one stem ("x.1" ... "x.20000"), and a look-up by name must not
// walk them all.
QHash<QString, size_t> TCompanionGroups::MembersByName(const TGroup &g)
{
    QHash<QString, size_t> byName;
    byName.reserve(qsizetype(g.Members.size()));
    for (size_t m = 0; m < g.Members.size(); ++m)
        byName.insert(TSelectionList::KeyOf(g.Members[m].Name), m);
    return byName;
}

// The photo before its sidecars: a photo that cannot be copied leaves no
// sidecar of its own in the target.
std::vector<size_t> TCompanionGroups::CopyOrder(const TGroup &g)
{
    std::vector<size_t> members(g.Members.size());
    for (size_t m = 0; m < members.size(); ++m)
        members[m] = m;
    std::stable_sort(members.begin(), members.end(), [&](size_t a, size_t b) {
        return g.Members[a].File.Size > g.Members[b].File.Size;
    });
    return members;
}

qsizetype TCompanionGroups::Winner(qsizetype group) const
{
    while (FGroups[size_t(group)].BeatenBy >= 0)
        group = FGroups[size_t(group)].BeatenBy;
    return group;
}

void TCompanionGroups::AppendTo(TSelectionList &selection) const
{
    // Each group's members in the order they are copied, and where its first entry is.
    std::vector<std::vector<size_t>> order(FGroups.size());
    std::vector<qsizetype> first(FGroups.size(), -1);
    // The entry of a kept group's member of a name, or -1; by group, made once.
    QHash<qsizetype, QHash<QString, qsizetype>> entries;
    const auto entryOf = [&](qsizetype kept, const QString &name) -> qsizetype {
        auto at = entries.find(kept);
        if (at == entries.end()) {
            QHash<QString, qsizetype> byName;
            const TGroup &g = FGroups[size_t(kept)];
            const std::vector<size_t> &members = order[size_t(kept)];
            for (size_t place = 0; place < members.size(); ++place)
                byName.insert(TSelectionList::KeyOf(g.Members[members[place]].Name),
                              first[size_t(kept)] + qsizetype(place));
            at = entries.insert(kept, byName);
        }
        return at->value(TSelectionList::KeyOf(name), -1);
    };
    for (const qsizetype id : FOrder) {
        if (id < 0)
            continue;
        const TGroup &g = FGroups[size_t(id)];
        std::vector<size_t> &members = order[size_t(id)];
        members = CopyOrder(g);
        first[size_t(id)] = selection.Count();
        std::vector<uint16_t> stems;
        for (const size_t m : members) {
            const TCompanion &member = g.Members[m];
            stems.push_back(uint16_t(g.Own.isEmpty() ? member.StemLength : g.Own.size()));
            if (g.CopyOf < 0) {
                selection.Append(NameInTarget(g, member), member.File);
                continue;
            }
            // The copy of the member of the same name in the group it copies.
            selection.AppendIdentical(entryOf(g.CopyOf, member.Name), member.File);
        }
        if (members.size() > 1)
            selection.MarkGroup(first[size_t(id)], std::move(stems));
    }
    for (const qsizetype lost : FLeftOut) {
        const qsizetype winner = Winner(lost);
        for (const TCompanion &member : FGroups[size_t(lost)].Members) {
            // The file of the same name that was kept, else the winner's first.
            const qsizetype kept = entryOf(winner, member.Name);
            selection.AddLeftOut(member.File, kept >= 0 ? kept : first[size_t(winner)]);
        }
    }
}
