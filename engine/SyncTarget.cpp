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
#include "platform/PathCodec.h"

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

// Whether a name, its case folded, belongs to the selection.
using TIsSelected = std::function<bool(const QString &key)>;

// The names of the target folder that a mask takes and that neither the
// selection nor an exclusion keeps: for each mask, sorted by name.
struct TTargetCandidates {
    bool Readable = false; // a missing target folder holds nothing to delete
    std::vector<std::vector<TCandidate>> OfMask;
};

// Reads the target's names once for every mask. Only names are read, and
// only the candidates are kept: in an up-to-date target nearly every name
// is selected, so a target of millions of files costs no memory for them,
// and the few others are looked at one by one afterwards.
TTargetCandidates ReadCandidates(TFileActions &actions, const QStringList &masks,
                                 const TIsSelected &selected, const TMaskList &exclude,
                                 unsigned &kept)
{
    TTargetCandidates result;
    std::vector<TFileMask> matchers;
    matchers.reserve(size_t(masks.size()));
    for (const QString &mask : masks)
        matchers.emplace_back(mask);
    result.OfMask.resize(matchers.size());
    result.Readable = actions.ForEachTargetName([&](const char *bytes) {
        QString name = DecodePath(QByteArray(bytes));
        if (IsCopyTempName(name))
            return;
        const QString folded = name.toCaseFolded();
        int keeps = -1; // asked once, at the first mask that takes the name
        for (size_t m = 0; m < matchers.size(); ++m) {
            if (!matchers[m].Matches(folded))
                continue;
            if (keeps < 0)
                keeps = selected(folded) || exclude.Matches(folded) ? 1 : 0;
            if (keeps == 1)
                ++kept;
            else
                result.OfMask[m].push_back({name, folded});
        }
    }) == 0;
    for (std::vector<TCandidate> &candidates : result.OfMask)
        std::sort(candidates.begin(), candidates.end(),
                  [](const TCandidate &a, const TCandidate &b) {
                      if (const int c = a.FoldedName.compare(b.FoldedName); c != 0)
                          return c < 0;
                      return a.Name < b.Name;
                  });
    return result;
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

void PlanMask(const std::vector<TCandidate> &candidates, TFileActions &actions, TSyncPlan &plan)
{
    for (const TCandidate &candidate : candidates) {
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

QString DeleteAllQuestion(const QStringList &names, const QString &folder, bool toTrash)
{
    QString text = SafeFormat(
        gettext(toTrash ? RunTexts::ConfirmDeleteAllToTrash : RunTexts::ConfirmDeleteAll),
        {uint64_t(names.size())});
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
    const TTargetCandidates candidates = ReadCandidates(
        *actions, {mask}, [&](const QString &key) { return names.ContainsKey(key); }, {},
        plan.Kept);
    PlanMask(candidates.OfMask.front(), *actions, plan);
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
        !log.ConfirmDeleteAll(DeleteAllQuestion(plan.Names, folder, request.ToTrash))) {
        log.AppendLine(LogPrefix::Failed + gettext(RunTexts::SyncNotConfirmed));
        return false;
    }
    return true;
}

TSyncResult SyncPhase(const TSelectionList &selection, const TCopyOptionValues &options,
                      const QString &targetFolder, CopyLog &log, bool sourceComplete,
                      const std::stop_token &stop, const TSyncRequest &request)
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
    const TIsSelected selected = [&](const QString &key) {
        return selection.Contains(key) || request.Keep.ContainsKey(key);
    };
    TSyncPlan plan;
    const TMaskList exclude(SplitMasks(request.Exclude));
    QStringList masks;
    QString filter = options.Filter;
    do
        masks << ReadNextMask(filter);
    while (!filter.isEmpty());
    if (!targetFolder.isEmpty()) { // never the root folder
        const TTargetCandidates candidates =
            ReadCandidates(actions, masks, selected, exclude, plan.Kept);
        for (size_t m = 0; m < candidates.OfMask.size() && (m == 0 || !stop.stop_requested()); ++m)
            PlanMask(candidates.OfMask[m], actions, plan);
    }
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
