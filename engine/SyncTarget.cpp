#include "engine/SyncTarget.h"

#include "engine/RunTexts.h"
#include "engine/ScanNames.h"
#include "fileops/FileCopy.h"
#include "fileops/PathUtils.h"
#include "fileops/SafeFormat.h"
#include "platform/DirSearch.h"
#include "platform/FileMask.h"
#include "platform/FileSystem.h"
#include "platform/FolderHandle.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

using gnugettext::gettext;

TNameSet::TNameSet(const QStringList &names)
{
    FKeys.reserve(names.size());
    for (const QString &name : names)
        FKeys.insert(name.toCaseFolded());
}

void TNameSet::Add(const QString &name)
{
    FKeys.insert(name.toCaseFolded());
}

bool TNameSet::Contains(const QString &name) const
{
    return ContainsKey(name.toCaseFolded());
}

bool TNameSet::ContainsKey(const QString &key) const
{
    return FKeys.contains(key);
}

TDeleteResult DeleteTargetFile(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(PathDelim);
    TFolderHandle folder;
    if (const int err = folder.Open(slash < 0 ? QStringLiteral(".") : path.left(slash + 1));
        err != 0)
        return err == ENOENT || err == ENOTDIR ? TDeleteResult::Missing : TDeleteResult::Failed;
    return DeleteTargetFile(folder, path.mid(slash + 1));
}

// Removing a name needs no right on the file itself, so nothing is changed
// on it first.
TDeleteResult DeleteTargetFile(const TFolderHandle &folder, const QString &name)
{
    TFileStat st;
    if (const int err = folder.Stat(name, false, st); err != 0)
        return err == ENOENT || err == ENOTDIR ? TDeleteResult::Missing : TDeleteResult::Failed;
    if (st.IsDir())
        return TDeleteResult::Failed;
    if (unlinkat(folder.Fd(), EncodePath(name).constData(), 0) == 0)
        return TDeleteResult::Deleted;
    return errno == ENOENT ? TDeleteResult::Missing : TDeleteResult::Failed;
}

bool ForceDeleteFile(const QString &path)
{
    return DeleteTargetFile(path) != TDeleteResult::Failed;
}

namespace
{
struct TCandidate {
    QString Name;
    QString FoldedName;
};

// What the synchronisation would delete, over every mask so far.
struct TSyncPlan {
    QStringList Names;
    QSet<QString> Planned;
    unsigned Kept = 0; // names that match a mask and stay
};

// The names of the target folder that a synchronisation may delete, read
// once for every mask. Only names are read: in an up-to-date target nearly
// every name is in the set, and the few others are looked at one by one.
struct TTargetListing {
    bool Readable = false; // a missing target folder holds nothing to delete
    std::vector<TCandidate> Entries;
};

TTargetListing ReadTargetListing(TFileActions &actions)
{
    TTargetListing listing;
    QStringList found;
    if (actions.ReadTargetNames(found) != 0)
        return listing;
    listing.Readable = true;
    listing.Entries.reserve(size_t(found.size()));
    for (QString &name : found)
        if (NotSpecialDir(name) && !IsCopyTempName(name)) {
            QString folded = name.toCaseFolded();
            listing.Entries.push_back({std::move(name), std::move(folded)});
        }
    return listing;
}

// Whether a name, its case folded, belongs to the selection.
using TIsSelected = std::function<bool(const QString &key)>;

// The names of the listing that match Mask and are not selected, in the
// order of a directory listing.
std::vector<TCandidate> ReadCandidates(const TTargetListing &listing, const QString &mask,
                                       const TIsSelected &selected, const TMaskList &exclude,
                                       unsigned &kept)
{
    std::vector<TCandidate> candidates;
    const TFileMask matcher(mask);
    for (const TCandidate &entry : listing.Entries) {
        if (!matcher.Matches(entry.FoldedName))
            continue;
        if (selected(entry.FoldedName) || exclude.Matches(entry.FoldedName))
            ++kept;
        else
            candidates.push_back(entry);
    }
    std::sort(candidates.begin(), candidates.end(), [](const TCandidate &a, const TCandidate &b) {
        if (const int c = a.FoldedName.compare(b.FoldedName); c != 0)
            return c < 0;
        return a.Name < b.Name;
    });
    return candidates;
}

// What the files-only search takes: a file, hidden or not, or a link that
// does not lead to a folder; no folder, FIFO, socket or device.
bool IsFileToSync(TFileActions &actions, const QString &name)
{
    TFileStat st;
    if (actions.StatTarget(name, true, st) != 0 || st.IsDir())
        return false;
    return st.IsRegular() || S_ISLNK(st.Mode);
}

void PlanFolder(const TTargetListing &listing, const TIsSelected &selected, const QString &mask,
                const TMaskList &exclude, TFileActions &actions, TSyncPlan &plan)
{
    for (const TCandidate &candidate :
         ReadCandidates(listing, mask, selected, exclude, plan.Kept)) {
        // A file that matches two masks is deleted once.
        if (!plan.Planned.contains(candidate.Name) && IsFileToSync(actions, candidate.Name)) {
            plan.Planned.insert(candidate.Name);
            plan.Names << candidate.Name;
        }
    }
}

unsigned DeletePlanned(const QStringList &names, TFileActions &actions, CopyLog &log)
{
    unsigned deleted = 0;
    for (const QString &name : names)
        if (actions.DeleteTargetFile(name) == TDeleteResult::Deleted) {
            log.AppendLine(LogPrefix::Done + actions.TargetFolder() + name);
            ++deleted;
        }
    return deleted;
}

constexpr int NamesInQuestion = 5;

QString DeleteAllQuestion(const QStringList &names, const QString &folder)
{
    QString text = SafeFormat(gettext(RunTexts::ConfirmDeleteAll), {uint64_t(names.size())});
    for (qsizetype i = 0; i < names.size() && i < NamesInQuestion; ++i)
        text += QStringLiteral("\r\n  ") + folder + names[i];
    if (names.size() > NamesInQuestion)
        text += QStringLiteral("\r\n  ...");
    return text;
}
} // namespace

unsigned SyncTargetFolder(const TNameSet &names, const QString &folder, const QString &mask,
                          CopyLog &log)
{
    const auto actions = MakeRealFileActions();
    if (actions->OpenTarget(folder) != 0)
        return 0;
    TSyncPlan plan;
    PlanFolder(
        ReadTargetListing(*actions), [&](const QString &key) { return names.ContainsKey(key); },
        mask, {}, *actions, plan);
    return DeletePlanned(plan.Names, *actions, log);
}

// Whether the planned deletions may go ahead; logs why not.
static bool MayDelete(const TSyncPlan &plan, const TSyncRequest &request, const QString &folder,
                      CopyLog &log)
{
    const auto count = uint64_t(plan.Names.size());
    if (request.MaxDelete >= 0 && count > uint64_t(request.MaxDelete)) {
        const QString text =
            SafeFormat(gettext(RunTexts::TooManyDeletions), {count, uint64_t(request.MaxDelete)});
        log.AppendLine(LogPrefix::Failed + text);
        log.ReportSyncHeld(text);
        return false;
    }
    // An unmounted or emptied source looks exactly like this.
    if (request.AskBeforeDeletingAll && count > 0 && plan.Kept == 0 &&
        !log.ConfirmDeleteAll(DeleteAllQuestion(plan.Names, folder))) {
        log.AppendLine(LogPrefix::Failed + gettext(RunTexts::SyncNotConfirmed));
        return false;
    }
    return true;
}

TSyncResult SyncPhase(const TSelectionList &selection, const CopyOptions &options,
                      const QString &targetFolder, CopyLog &log, bool sourceComplete,
                      const std::function<bool()> &keepRunning, const TSyncRequest &request)
{
    std::unique_ptr<TFileActions> ownActions;
    if (!request.Actions) {
        ownActions = MakeRealFileActions();
        if (!targetFolder.isEmpty()) // never the root folder
            ownActions->OpenTarget(targetFolder);
    }
    TFileActions &actions = request.Actions ? *request.Actions : *ownActions;
    log.SetStatus(gettext(RunTexts::Synchronizing));
    log.Checkpoint();
    log.AppendLine(gettext(RunTexts::DeleteFiles));
    if (!sourceComplete) {
        log.AppendLine(LogPrefix::Failed + gettext(RunTexts::SyncSkipped));
        return {};
    }
    // The names the selection gives its files in the target, suffixes and
    // replaced characters included: the copies the sync keeps.
    const TIsSelected selected = [&](const QString &key) { return selection.Contains(key); };
    TSyncPlan plan;
    const TMaskList exclude(SplitMasks(request.Exclude));
    TTargetListing listing;
    if (!targetFolder.isEmpty()) // never the root folder
        listing = ReadTargetListing(actions);
    QString filter = options.Filter();
    do {
        const QString mask = ReadNextMask(filter);
        PlanFolder(listing, selected, mask, exclude, actions, plan);
    } while (!filter.isEmpty() && keepRunning());
    TSyncResult result;
    if (!MayDelete(plan, request, actions.TargetFolder(), log)) {
        result.Held = true;
        return result;
    }
    result.Deleted = DeletePlanned(plan.Names, actions, log);
    if (result.Deleted == 0)
        log.AppendLine(LogPrefix::Done + gettext(RunTexts::NoFiles));
    return result;
}

unsigned SyncPhase(const TSelectionList &selection, const CopyOptions &options,
                   const QString &targetFolder, CopyLog &log, bool sourceComplete,
                   const std::function<bool()> &keepRunning)
{
    return SyncPhase(selection, options, targetFolder, log, sourceComplete, keepRunning, {})
        .Deleted;
}
