#include "engine/SyncTarget.h"

#include "engine/RunTexts.h"
#include "engine/ScanNames.h"
#include "fileops/FileCopy.h"
#include "fileops/PathUtils.h"
#include "fileops/SafeFormat.h"
#include "platform/DirSearch.h"
#include "platform/FileSystem.h"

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

namespace
{
TDeleteResult ResultOf(int err)
{
    if (err == 0)
        return TDeleteResult::Deleted;
    return err == ENOENT ? TDeleteResult::Missing : TDeleteResult::Failed;
}
} // namespace

TDeleteResult DeleteTargetFile(const QString &path)
{
    TFileStat st;
    if (const int err = StatPath(path, false, st); err != 0)
        return err == ENOENT || err == ENOTDIR ? TDeleteResult::Missing : TDeleteResult::Failed;
    if (!st.IsLink && !(st.Mode & S_IWUSR)) {
        if (const int err = SetPermissions(path, st.Mode | S_IWUSR); err != 0)
            return err == ENOENT ? TDeleteResult::Missing : TDeleteResult::Failed;
    }
    return ResultOf(DeleteFilePath(path));
}

bool ForceDeleteFile(const QString &path)
{
    return DeleteTargetFile(path) != TDeleteResult::Failed;
}

bool MatchesAnyMask(const QString &name, const QString &masks)
{
    QString rest = masks;
    while (!rest.isEmpty()) {
        const QString mask = ReadNextMask(rest);
        if (!mask.isEmpty() && MatchesMask(name, mask))
            return true;
    }
    return false;
}

namespace
{
struct TCandidate {
    QString Name;
    QString FoldedName;
};

// What the synchronisation would delete, over every mask so far.
struct TSyncPlan {
    QStringList Paths;
    QSet<QString> Planned;
    unsigned Kept = 0; // names that match a mask and stay
};

// The names in Folder that match Mask and are not in Names, in the order of
// a directory listing. Only names are read: in an up-to-date target nearly
// every name is in the set, and the few others are looked at one by one.
bool ReadCandidates(const QString &folder, const QString &mask, const TNameSet &names,
                    const QString &exclude, std::vector<TCandidate> &candidates, unsigned &kept)
{
    QStringList found;
    if (ReadFolderNames(folder, found) != 0)
        return false;
    for (QString &name : found) {
        if (!NotSpecialDir(name) || IsCopyTempName(name) || !MatchesMask(name, mask))
            continue;
        QString folded = name.toCaseFolded();
        if (names.ContainsKey(folded) || (!exclude.isEmpty() && MatchesAnyMask(name, exclude)))
            ++kept;
        else
            candidates.push_back({std::move(name), std::move(folded)});
    }
    std::sort(candidates.begin(), candidates.end(), [](const TCandidate &a, const TCandidate &b) {
        if (const int c = a.FoldedName.compare(b.FoldedName); c != 0)
            return c < 0;
        return a.Name < b.Name;
    });
    return true;
}

// What the files-only search takes: a file, hidden or not, or a link that
// does not lead to a folder; no folder, FIFO, socket or device.
bool IsFileToSync(TFileActions &actions, const QString &path)
{
    TFileStat st;
    if (actions.StatTarget(path, true, st) != 0 || st.IsDir())
        return false;
    return st.IsRegular() || S_ISLNK(st.Mode);
}

void PlanFolder(const TNameSet &names, const QString &folder, const QString &mask,
                const QString &exclude, TFileActions &actions, TSyncPlan &plan)
{
    std::vector<TCandidate> candidates;
    if (!ReadCandidates(folder, mask, names, exclude, candidates, plan.Kept))
        return; // a missing target folder holds nothing to delete
    for (const TCandidate &candidate : candidates) {
        const QString path = AddPath(folder, candidate.Name, {});
        // A file that matches two masks is deleted once.
        if (!plan.Planned.contains(path) && IsFileToSync(actions, path)) {
            plan.Planned.insert(path);
            plan.Paths << path;
        }
    }
}

unsigned DeletePlanned(const QStringList &paths, TFileActions &actions, CopyLog &log)
{
    unsigned deleted = 0;
    for (const QString &path : paths)
        if (actions.DeleteTargetFile(path) == TDeleteResult::Deleted) {
            log.AppendLine(LogPrefix::Done + path);
            ++deleted;
        }
    return deleted;
}

constexpr int NamesInQuestion = 5;

QString DeleteAllQuestion(const QStringList &paths)
{
    QString text = SafeFormat(gettext(RunTexts::ConfirmDeleteAll), {uint64_t(paths.size())});
    for (qsizetype i = 0; i < paths.size() && i < NamesInQuestion; ++i)
        text += QStringLiteral("\r\n  ") + paths[i];
    if (paths.size() > NamesInQuestion)
        text += QStringLiteral("\r\n  ...");
    return text;
}
} // namespace

unsigned SyncTargetFolder(const TNameSet &names, const QString &folder, const QString &mask,
                          CopyLog &log)
{
    TSyncPlan plan;
    PlanFolder(names, folder, mask, {}, RealFileActions(), plan);
    return DeletePlanned(plan.Paths, RealFileActions(), log);
}

static TNameSet SourceNames(const TSelectionList &selection)
{
    QStringList names;
    names.reserve(selection.Count());
    for (const TSelectionEntry &entry : selection) {
        const QString &path = entry.Data.Path;
        names.append(path.mid(path.lastIndexOf(PathDelim) + 1));
    }
    return TNameSet(names);
}

// Whether the planned deletions may go ahead; logs why not.
static bool MayDelete(const TSyncPlan &plan, const TSyncRequest &request, CopyLog &log)
{
    const auto count = uint64_t(plan.Paths.size());
    if (request.MaxDelete >= 0 && count > uint64_t(request.MaxDelete)) {
        const QString text =
            SafeFormat(gettext(RunTexts::TooManyDeletions), {count, uint64_t(request.MaxDelete)});
        log.AppendLine(LogPrefix::Failed + text);
        log.ReportSyncHeld(text);
        return false;
    }
    // An unmounted or emptied source looks exactly like this.
    if (request.AskBeforeDeletingAll && count > 0 && plan.Kept == 0 &&
        !log.ConfirmDeleteAll(DeleteAllQuestion(plan.Paths))) {
        log.AppendLine(LogPrefix::Failed + gettext(RunTexts::SyncNotConfirmed));
        return false;
    }
    return true;
}

TSyncResult SyncPhase(const TSelectionList &selection, const CopyOptions &options,
                      const QString &targetFolder, CopyLog &log, bool sourceComplete,
                      const std::function<bool()> &keepRunning, const TSyncRequest &request)
{
    TFileActions &actions = request.Actions ? *request.Actions : RealFileActions();
    log.SetStatus(gettext(RunTexts::Synchronizing));
    log.ProcessMessages();
    log.AppendLine(gettext(RunTexts::DeleteFiles));
    if (!sourceComplete) {
        log.AppendLine(LogPrefix::Failed + gettext(RunTexts::SyncSkipped));
        return {};
    }
    const TNameSet names = SourceNames(selection);
    TSyncPlan plan;
    QString filter = options.Filter();
    do {
        const QString mask = ReadNextMask(filter);
        if (!targetFolder.isEmpty()) // never the root folder
            PlanFolder(names, IncludeTrailingPathDelimiter(targetFolder), mask, request.Exclude,
                       actions, plan);
    } while (!filter.isEmpty() && keepRunning());
    TSyncResult result;
    if (!MayDelete(plan, request, log)) {
        result.Held = true;
        return result;
    }
    result.Deleted = DeletePlanned(plan.Paths, actions, log);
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
