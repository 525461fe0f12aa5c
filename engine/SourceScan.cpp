#include "engine/SourceScan.h"

#include "engine/RunTexts.h"
#include "engine/ScanNames.h"
#include "engine/SourceBounds.h"
#include "fileops/ContentCompare.h"
#include "fileops/FileCopy.h"
#include "fileops/PathUtils.h"
#include "fileops/SystemErrors.h"
#include "platform/DirSearch.h"

#include <algorithm>
#include <optional>

using gnugettext::gettext;

namespace
{
constexpr qsizetype StatusPathLength = 50;
const QString AllEntries = QStringLiteral("*.*");
} // namespace

void TSourceScan::ScanFolder(const QString &folder, const QStringList &masks)
{
    FMasks = TMaskList(masks);
    FExclude = TMaskList(SplitMasks(FOptions.Exclude));
    FLater.assign(size_t(std::max(FMasks.Count() - 1, 0)), {});
    FStopped = false;
    FScanned = folder;
    FSourceFolder.reset();
    FKeptUnder.clear();
    FContents.SetKeepComparing([this] { return !FStop.stop_requested(); });
    TFileStat st;
    if (StatPath(folder, true, st) == 0 && IsExcluded(st))
        return;
    const QString realFolder = RealPath(folder);
    FRootSystemTree = SystemTreeOf(realFolder);
    FRules = std::make_unique<TDuplicateRules>(
        TDuplicateRules::TChoice{FOptions.Duplicates, FOptions.Rename, FOptions.SkipIdentical,
                                 FTargetTraits.RestrictedNames});
    if (FOptions.Companions) {
        FGroups = std::make_unique<TCompanionGroups>(
            FSelection, *FRules, [this](uint32_t f) { return IsSourceFolder(f); }, FContents);
        FLaterGroups.assign(FLater.size(), {});
    }
    ScanTree(folder, realFolder);
    // The files of the later masks come after those of the first, mask by mask.
    for (const std::vector<TLaterFind> &finds : FLater)
        for (const TLaterFind &find : finds) {
            if (FStopped)
                break;
            AddFound(find.Folder, find.Entry);
        }
    FLater.clear();
    if (FGroups) {
        for (std::vector<std::vector<TCompanion>> &groups : FLaterGroups)
            for (std::vector<TCompanion> &group : groups)
                if (!FStopped)
                    FGroups->AddGroup(std::move(group));
        FLaterGroups.clear();
        FGroups->AppendTo(FSelection);
        FGroups.reset();
    }
    FRules.reset();
}

void TSourceScan::ExcludeFolder(const TFileStat &folder)
{
    FExcluded.push_back({folder.Dev, folder.Ino});
}

void TSourceScan::ScanTree(const QString &folder, const QString &realFolder)
{
    FLog.SetStatus(gettext(RunTexts::Scanning) + ShortenPath(folder, StatusPathLength));
    FLog.Checkpoint();
    if (FStop.stop_requested())
        FStopped = true;
    if (FStopped)
        return;

    TDirListing listing;
    if (const int err = listing.Read(folder); err != 0) {
        FFolderUnreadable = true;
        FLog.AppendLine(LogPrefix::Failed + gettext(RunTexts::CannotReadFolder) +
                        QStringLiteral(": ") + folder + QStringLiteral(" - ") +
                        SystemErrorText(err));
        return;
    }
    // A link back to a folder above would walk forever.
    if (IsBeingWalked(listing.FolderStat()))
        return;
    FWalking.push_back({listing.FolderStat().Dev, listing.FolderStat().Ino});

    if (FOptions.Recurse) {
        TSearchRec rec;
        TDirSearch folders(listing);
        for (bool found = folders.FindFirst(AllEntries, faAnyFile, rec); found && !FStopped;
             found = folders.FindNext(rec)) {
            if (!NotSpecialDir(rec.Name) || !(rec.Attr & faDirectory) || IsExcluded(rec.Stat))
                continue;
            const QString subfolder = AddPath(folder, rec.Name, {});
            // Only a link can lead elsewhere: resolve links alone.
            const QString realSubfolder =
                (rec.Attr & faSymLink) ? RealPath(subfolder) : JoinPath(realFolder, rec.Name);
            if (MayEnter(realSubfolder))
                ScanTree(subfolder, realSubfolder);
        }
        folders.FindClose();
    }
    if (!FStopped)
        ScanFiles(folder, listing);
    FWalking.pop_back();
}

// Every file of the folder is tested against all masks at once: the first
// mask that matches decides where it goes in the selection.
void TSourceScan::ScanFiles(const QString &folder, const TDirListing &listing)
{
    TSearchRec rec;
    TDirSearch files(listing);
    std::optional<uint32_t> folderNumber; // entered with the folder's first selected file
    std::vector<TCompanion> companions;
    std::vector<int> masks;
    for (bool found = files.FindFirst(QStringLiteral("*"), FilesOnlyAttributes, rec); found;
         found = files.FindNext(rec)) {
        const int mask = FMasks.FirstMatch(rec.FoldedName);
        // What an interrupted copy left behind is never a source.
        if (mask < 0 || IsCopyTempName(rec.Name) || FExclude.Matches(rec.FoldedName))
            continue;
        // A companion group comes whole when one of its files is in the time slot.
        const bool inTimeSlot = IsFileInTimePeriod(FOptions.TimeSlot, rec);
        if (!inTimeSlot && !FGroups)
            continue;
        if (!folderNumber) {
            folderNumber = FSelection.AddFolder(folder);
            if (folder == FScanned)
                FSourceFolder = folderNumber;
        }
        if (FGroups) {
            companions.push_back(FoundFile(*folderNumber, rec));
            companions.back().InTimeSlot = inTimeSlot;
            masks.push_back(mask);
        } else if (mask == 0) {
            AddFound(*folderNumber, rec);
        } else {
            FLater[size_t(mask - 1)].push_back({*folderNumber, rec});
        }
    }
    files.FindClose();
    if (FGroups)
        AddCompanions(companions, masks);
}

// A group goes where the first mask that one of its files matched puts it.
void TSourceScan::AddCompanions(std::vector<TCompanion> &files, const std::vector<int> &masks)
{
    for (const std::vector<size_t> &indexes : GroupCompanions(files)) {
        std::vector<TCompanion> group;
        int mask = masks[indexes.front()];
        bool inTimeSlot = false;
        for (const size_t i : indexes) {
            group.push_back(files[i]);
            mask = std::min(mask, masks[i]);
            inTimeSlot = inTimeSlot || files[i].InTimeSlot;
        }
        if (!inTimeSlot)
            continue;
        if (mask == 0)
            FGroups->AddGroup(std::move(group));
        else
            FLaterGroups[size_t(mask - 1)].push_back(std::move(group));
    }
}

bool TSourceScan::IsExcluded(const TFileStat &folder) const
{
    return IsIn(FExcluded, folder);
}

// Pseudo files of the kernel are no data to collect, and /proc leads into
// every process's folders: a link may lead there only from inside the same tree.
bool TSourceScan::MayEnter(const QString &realFolder) const
{
    const QString tree = SystemTreeOf(realFolder);
    return tree.isEmpty() || tree == FRootSystemTree;
}

bool TSourceScan::IsBeingWalked(const TFileStat &folder) const
{
    return IsIn(FWalking, folder);
}

bool TSourceScan::IsIn(const std::vector<FolderId> &folders, const TFileStat &folder)
{
    return std::any_of(folders.begin(), folders.end(), [&](const FolderId &id) {
        return id.Dev == folder.Dev && id.Ino == folder.Ino;
    });
}

TCompanion TSourceScan::FoundFile(uint32_t folder, const TSearchRec &entry) const
{
    TCompanion found;
    TFoundFile &file = found.File;
    file.Folder = folder;
    file.Name = entry.Name;
    file.FileTime = TimeSpecToFileTime(entry.Stat.MTime);
    if (!FileTimeToLocalDateTime(file.FileTime, file.Ts))
        file.Ts = 0;
    file.Size = entry.Stat.Size;
    // The name the file has in the target, which is the one the duplicates share.
    found.Name = FTargetTraits.NameFor(entry.Name);
    return found;
}

void TSourceScan::AddFound(uint32_t folder, const TSearchRec &entry)
{
    const TCompanion inTarget = FoundFile(folder, entry);
    const TFoundFile &file = inTarget.File;
    const QString &name = inTarget.Name;
    const QString key = name == entry.Name ? entry.FoldedName : TSelectionList::KeyOf(name);
    const qsizetype found = FSelection.FindOrAppend(name, key, file);
    if (found < 0)
        return;
    qsizetype same = -1;
    const TContender kept{FSelection.Ts(found), IsSourceFolder(FSelection.Folder(found))};
    switch (FRules->Decide(kept, {file.Ts, InSourceFolder(file)},
                           [&] { return (same = IdenticalKept(found, file)) >= 0; })) {
    case TDuplicateVerdict::TakesName:
        FSelection.AddLeftOut(FSelection.Found(found), found);
        FSelection.Replace(found, file);
        break;
    case TDuplicateVerdict::LeftOut:
        FSelection.AddLeftOut(file, found);
        break;
    case TDuplicateVerdict::CopyOfKept:
        FSelection.AppendIdentical(same, file);
        break;
    case TDuplicateVerdict::TakesPlainName: {
        // The file that had the name makes way and gets a name of its own.
        const TFoundFile moved = FSelection.Found(found);
        FSelection.Replace(found, file);
        const qsizetype movedTo = FSelection.Count();
        AddUnderOwnName(name, found, moved);
        FSelection.MoveIdentical(found, movedTo);
        break;
    }
    case TDuplicateVerdict::OwnName:
        AddUnderOwnName(name, found, file);
        break;
    }
}

// Keep-all: File, whose Name entry I holds, goes in under a name of its own.
void TSourceScan::AddUnderOwnName(const QString &name, qsizetype i, const TFoundFile &file)
{
    const qsizetype stemLength = StemLengthOf(name);
    const QString rest = name.mid(stemLength);
    int32_t counter = FSelection.Dup(i);
    const QString own =
        FRules->OwnStem(name.left(stemLength), FSelection.FolderPath(file.Folder),
                        InSourceFolder(file), counter,
                        [&](const QString &stem) {
                            return FSelection.Contains(TSelectionList::KeyOf(stem + rest));
                        }) +
        rest;
    FSelection.SetDup(i, counter);
    FSelection.Append(own, file);
    if (FOptions.SkipIdentical)
        FKeptUnder[uint32_t(i)].push_back(uint32_t(FSelection.Count() - 1));
}

// Sizes first: only a file of the same size is read.
qsizetype TSourceScan::IdenticalKept(qsizetype i, const TFoundFile &file)
{
    const QString path = FSelection.SourcePathOf(file);
    const auto same = [&](qsizetype entry) {
        return FSelection.Size(entry) == file.Size &&
               FContents.Same(FSelection.SourcePath(entry), path);
    };
    if (same(i))
        return i;
    const auto kept = FKeptUnder.constFind(uint32_t(i));
    if (kept == FKeptUnder.cend())
        return -1;
    for (const uint32_t entry : *kept)
        if (same(entry))
            return entry;
    return -1;
}
