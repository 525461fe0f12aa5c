#include "engine/CopyRun.h"

#include "engine/CompanionGroups.h"
#include "engine/OverwriteDecision.h"
#include "engine/RecordedActions.h"
#include "engine/RunTexts.h"
#include "engine/ScanNames.h"
#include "engine/SelectionList.h"
#include "engine/SourceBounds.h"
#include "engine/SourceScan.h"
#include "engine/SyncTarget.h"
#include "engine/TargetIndex.h"
#include "fileops/FileCopy.h"
#include "fileops/PathUtils.h"
#include "fileops/SafeFormat.h"
#include "fileops/SystemErrors.h"
#include "platform/FileSystem.h"
#include "platform/Mounts.h"
#include "platform/StorableNames.h"
#include "platform/Trash.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <utility>

using gnugettext::gettext;

namespace
{
const QString LineBreak = QStringLiteral("\r\n");
} // namespace

void TCopyRun::RequestStop(TStopWhen when)
{
    if (!FActive)
        return;
    if (when == TStopWhen::Now)
        FStopNow.request_stop();
    FStop.request_stop();
}

void TCopyRun::Start(const std::stop_token &stop, const std::stop_token &stopNow)
{
    if (FActive)
        return;
    FStop = std::stop_source();
    FStopNow = std::stop_source();
    const std::stop_callback onStop(stop, [this] { FStop.request_stop(); });
    const std::stop_callback onStopNow(stopNow, [this] {
        FStopNow.request_stop();
        FStop.request_stop();
    });
    FActive = true;
    Run();
    FActive = false;
}

void TCopyRun::Run()
{
    FResult = TRunResult{};
    FSaidNoPermissions = FSaidTimeNotKept = false;
    ChooseActions();
    TFileStat sourceStat;
    if (!CanStart(sourceStat))
        return;
    // A preview deletes nothing: no question.
    if (!FResult.Preview && FOptions.DeleteSource &&
        !FLog.ConfirmDeleteSource(gettext(RunTexts::ConfirmDeleteLine1) + LineBreak +
                                  gettext(RunTexts::ConfirmDeleteToTrash) + LineBreak +
                                  gettext(RunTexts::ConfirmDeleteLine2)))
        return;
    const QString filter = FOptions.Filter;
    const QString targetBase = IncludeTrailingPathDelimiter(FOptions.Target);
    TFileStat targetStat;
    // Without a mask the run does nothing, and creates no folder either.
    if (!filter.isEmpty() && !PrepareTarget(targetBase, sourceStat, targetStat))
        return;

    if (!FResult.Preview && !filter.isEmpty())
        StartRecord();
    FLog.RunningChanged(true);
    FResult.Started = true;
    FSourceRealPath = RealPath(FOptions.Source);
    if (!filter.isEmpty())
        RunPhases(filter, targetBase, targetStat);
    Finish();
}

// The checks that create nothing: both folders given (an empty text would
// name the root folder), the source there, and not the target itself.
bool TCopyRun::CanStart(TFileStat &sourceStat)
{
    const QString source = FOptions.Source;
    const QString target = FOptions.Target;
    if (source.isEmpty())
        return StartError(gettext(RunTexts::NoSourceFolder));
    if (target.isEmpty())
        return StartError(gettext(RunTexts::NoTargetFolder));
    int err = StatPath(source, true, sourceStat);
    if (err == 0 && !sourceStat.IsDir())
        err = sourceStat.IsLink ? ENOENT : ENOTDIR; // a link that leads nowhere, or a file
    if (err != 0)
        return StartError(
            SafeFormat(gettext(RunTexts::SourceNotFound), {source, SystemErrorText(err)}));
    TFileStat targetStat;
    if (StatPath(target, true, targetStat) == 0 && targetStat.SameFileAs(sourceStat))
        return StartError(gettext(RunTexts::SameFolders));
    return true;
}

// Creates the target folder once every other check has passed, and makes
// sure the copies can go there: one error now instead of one per file.
bool TCopyRun::PrepareTarget(const QString &targetBase, const TFileStat &sourceStat,
                             TFileStat &targetStat)
{
    const QString target = FOptions.Target;
    int err = FActions->ForceDirectories(targetBase);
    // A preview creates nothing: a missing folder would be created, and is empty.
    FTargetMissing = err == 0 && FResult.Preview && !DirectoryExists(targetBase);
    if (FTargetMissing)
        return FActions->OpenTarget(targetBase) == 0;
    if (err == 0)
        err = StatPath(targetBase, true, targetStat);
    if (err == 0 && !targetStat.IsDir())
        err = ENOTDIR;
    if (err != 0)
        return StartError(
            SafeFormat(gettext(RunTexts::CannotCreateTarget), {target, SystemErrorText(err)}));
    if (targetStat.SameFileAs(sourceStat))
        return StartError(gettext(RunTexts::SameFolders));
    if (const int denied = CheckFolderWritable(targetBase); denied != 0)
        return StartError(
            SafeFormat(gettext(RunTexts::CannotWriteTarget), {target, SystemErrorText(denied)}));
    // From here on every step in the target goes through this handle.
    if (const int opened = FActions->OpenTarget(targetBase); opened != 0)
        return StartError(
            SafeFormat(gettext(RunTexts::CannotCreateTarget), {target, SystemErrorText(opened)}));
    return true;
}

void TCopyRun::ChooseActions()
{
    FResult.Preview = FOptions.Preview;
    FTargetMissing = false;
    if (FMakeActions)
        FActions = FMakeActions(FResult.Preview);
    else if (FResult.Preview)
        FActions = std::make_unique<TPreviewActions>();
    else
        FActions = MakeRealFileActions();
}

namespace
{
} // namespace

// From here on every change the run makes is written to its record as it
// is made. A record that cannot be written keeps no run from its work.
void TCopyRun::StartRecord()
{
    FRecord = std::make_unique<TRunRecordWriter>();
    if (!FRecord->Create())
        return;
    FResult.Record = FRecord->Path();
    const auto option = [this](const char *name, const QString &value) {
        TRecordEntry entry;
        entry.Source = QString::fromLatin1(name);
        entry.Target = value;
        FRecord->Write(entry);
    };
    const auto flag = [](bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); };
    option("started", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    option("source", AbsolutePath(FOptions.Source));
    option("target", IncludeTrailingPathDelimiter(AbsolutePath(FOptions.Target)));
    option("filter", FOptions.Filter);
    // A mode beyond the table (a number of a later version) runs as the first, and is written so.
    const auto word = [&](const char *name, const char *value) {
        option(name, QString::fromLatin1(value));
    };
    word("duplicates", WordOf(DuplicatePolicyWords, FOptions.Duplicates));
    word("overwrite", WordOf(OverwriteModeWords, FOptions.Overwrite));
    option("sync", flag(FOptions.Sync));
    option("delete-source", flag(FOptions.DeleteSource));
    option("backup", flag(FOptions.Backup));
    option("skip-identical", flag(FOptions.SkipIdentical));
    option("companions", flag(FOptions.Companions));
    word("rename", WordOf(RenameModeWords, FOptions.Rename));
    FActions = std::make_unique<TRecordedActions>(std::move(FActions), *FRecord, FOptions.Backup);
}

bool TCopyRun::StartError(const QString &message)
{
    FLog.ShowStartError(message);
    return false;
}

void TCopyRun::RunPhases(QString filter, const QString &targetBase, const TFileStat &targetStat)
{
    TSelectionList selection;
    FLog.ClearLog();
    if (FTargetMissing)
        FLog.AppendLine(LogPrefix::Done +
                        SafeFormat(gettext(RunTexts::PreviewCreatesTarget), {targetBase}));
    // One listing of the target finds the leftovers of ended runs, and it
    // spares the copy a look at every name the target did not hold.
    TTargetIndex present;
    present.Read(*FActions);
    for (const QString &path : FActions->RemoveLeftoverTempFiles(present.TempNames()))
        FLog.AppendLine(LogPrefix::Done + SafeFormat(gettext(RunTexts::RemovedLeftover), {path}));
    ScanPhase(std::move(filter), selection, targetStat);
    if (!StopRequested() && FOptions.Sync && TargetStillThere(true))
        SyncStep(selection, targetBase, present);
    if (!StopRequested() && TargetStillThere(true))
        CopyPhase(selection, present);
}

// A target folder that went away, or whose path leads elsewhere now, ends
// the run: the copies would land where the user no longer looks. Looked at
// now, or at most every tenth of a second.
bool TCopyRun::TargetStillThere(bool now)
{
    constexpr qint64 CheckIntervalMs = 100;
    if (!now && FSinceTargetCheck.IsValid() && FSinceTargetCheck.ElapsedMs() < CheckIntervalMs)
        return true;
    FSinceTargetCheck.Start();
    if (FActions->CheckTarget() == 0)
        return true;
    FResult.TargetLost = true;
    FStop.request_stop();
    FLog.AppendLine(LogPrefix::Failed +
                    SafeFormat(gettext(RunTexts::TargetFolderLost), {FOptions.Target}));
    return false;
}

void TCopyRun::SyncStep(const TSelectionList &selection, const QString &targetBase,
                        TTargetIndex &present)
{
    TSyncRequest request;
    request.Keep = CopiesHeldElsewhere(selection, present);
    request.Actions = FActions.get();
    request.MaxDelete = FOptions.MaxDelete;
    request.Exclude = FOptions.Exclude;
    request.AskBeforeDeletingAll = !FResult.Preview;
    request.ToTrash = FOptions.Backup;
    const TSyncResult result = SyncPhase(selection, FOptions, targetBase, FLog,
                                         !FResult.FolderUnreadable, FStop.get_token(), request);
    FResult.Deleted = result.Deleted;
    FResult.SyncHeld = result.Held;
}

void TCopyRun::ScanPhase(QString filter, TSelectionList &selection, const TFileStat &targetStat)
{
    TSourceScan scan(selection, FOptions, FLog);
    // A target inside the source tree holds earlier copies, not sources.
    if (!FTargetMissing)
        scan.ExcludeFolder(targetStat);
    scan.SetTargetTraits(FActions->TargetTraits());
    QStringList masks;
    do
        masks << ReadNextMask(filter);
    while (!filter.isEmpty());
    scan.SetStop(FStop.get_token());
    const QString source = FOptions.Source;
    if (!source.isEmpty())
        scan.ScanFolder(IncludeTrailingPathDelimiter(source), masks);
    FResult.FolderUnreadable = scan.FolderUnreadable();
}

void TCopyRun::CopyPhase(const TSelectionList &selection, TTargetIndex &present)
{
    FLog.AppendLine(gettext(RunTexts::CopyFiles));
    if (!FActions->TargetTraits().KeepsPermissions)
        NoteWhatTargetDropped({true, false, {}}, {});
    StartProgress(selection);
    for (qsizetype i = 0; i < selection.Count();) {
        const qsizetype members = selection.GroupSize(i);
        const bool goOn =
            members > 1
                ? CopyGroup(selection, i, present)
                : CopyItem(selection, i, present,
                           PlaceCopy(selection, i, StemLengthOf(selection.Name(i)), present))
                      .GoOn;
        if (!goOn)
            break;
        i += members;
    }
    FLog.SetProgress(FPhase.Done, FResult.Selected);
    FLog.SetByteProgress(FPhase.BytesDone, FResult.BytesSelected);
    if (!StopRequested())
        TargetStillThere(true);
    TrashQueuedSources();
    ReportLeftOut(selection);
    if (FResult.Copied + FResult.Skipped + FResult.Failed == 0 && !FResult.TargetLost &&
        selection.LeftOut().empty())
        FLog.AppendLine(LogPrefix::Done + gettext(RunTexts::NoFiles));
}

// Within a long file the progress moves and a stop is heard: after its
// first chunk, then every tenth of a second.
void TCopyRun::StartProgress(const TSelectionList &selection)
{
    FPhase = {};
    FPhase.Outcomes.assign(size_t(selection.Count()), TItemOutcome::Stopped);
    FResult.Selected = unsigned(selection.Count());
    for (qsizetype i = 0; i < selection.Count(); ++i)
        FResult.BytesSelected += uint64_t(std::max<int64_t>(selection.Size(i), 0));
    // The language is fixed while the program runs: translate once per phase.
    FPhase.Copying = gettext(RunTexts::Copying);
    FPhase.Skipped = LogPrefix::Skipped + gettext(RunTexts::Skipped);
    FPhase.Chunk = [this](int64_t inFile) {
        if (FPhase.SinceProgress.isValid() && FPhase.SinceProgress.elapsed() < 100 &&
            !StopNowRequested())
            return true;
        FPhase.SinceProgress.start();
        FLog.SetByteProgress(FPhase.BytesDone + uint64_t(inFile), FResult.BytesSelected);
        FLog.Checkpoint();
        return KeepCopying(inFile, FPhase.FileSize, FPhase.SinceFileStart.elapsed());
    };
}

// The progress of entries decided without a look of their own.
void TCopyRun::PassEntries(const TSelectionList &selection, qsizetype first, qsizetype count)
{
    for (qsizetype i = first; i < first + count; ++i) {
        ++FPhase.Done;
        FPhase.BytesDone += uint64_t(std::max<int64_t>(selection.Size(i), 0));
    }
}

TCopyRun::TItem TCopyRun::CopyItem(const TSelectionList &selection, qsizetype i,
                                   TTargetIndex &present, const TItemRole &role)
{
    TItem item;
    const QString name = role.Name.isEmpty() ? selection.Name(i) : role.Name;
    FLog.SetProgress(FPhase.Done, FResult.Selected);
    FLog.SetByteProgress(FPhase.BytesDone, FResult.BytesSelected);
    FLog.SetStatus(FPhase.Copying + name);
    FLog.Checkpoint();
    // A stop that came during the last copy is seen only now: start no other.
    if (StopRequested() || !TargetStillThere(false)) {
        item.GoOn = false;
        return item;
    }
    ++FPhase.Done;
    const unsigned failedBefore = FResult.Failed;
    const bool absent = present.KnownAbsent(name);
    const QString source = selection.SourcePath(i);
    const int64_t size = selection.Size(i);
    const TTargetCandidate candidate{
        name,        source, size, absent, role.InGroup ? role.StemLength : StemLengthOf(name),
        role.InGroup};
    if (!role.CopyIn.isEmpty()) {
        SkipIdentical(source, role.CopyIn);
        item.Outcome = TItemOutcome::Skipped;
    } else if (!absent && !ShouldCopy(FOptions, selection.FileTime(i), name, *FActions)) {
        FLog.AppendLine(FPhase.Skipped + LoggedName(name, source));
        ++FResult.Skipped;
        item.Outcome = TItemOutcome::Skipped;
    } else if (const QString inTarget = IdenticalInTarget(candidate, present, item.Read);
               !inTarget.isEmpty()) {
        SkipIdentical(source, inTarget);
        item.Outcome = TItemOutcome::Identical;
    } else if (StopRequested()) {
        item.Outcome = TItemOutcome::Stopped; // during the comparison: no copy begins
    } else if (FitsTarget(name, source, size)) {
        FPhase.SinceProgress.invalidate();
        FPhase.SinceFileStart.start();
        FPhase.FileSize = size;
        item.Outcome = CopyEntry(name, source, absent, role.InGroup ? &item.Read : nullptr);
    } else {
        item.Outcome = TItemOutcome::Failed;
    }
    const auto bytes = uint64_t(std::max<int64_t>(size, 0));
    FPhase.BytesDone += bytes;
    if (item.Outcome == TItemOutcome::Copied)
        FResult.BytesCopied += bytes;
    item.GoOn = !StopRequested() && (FResult.Failed == failedBefore || TargetStillThere(true));
    FPhase.Outcomes[size_t(i)] = item.Outcome;
    return item;
}

// Whether the copy under way goes on: not after a stop for now, nor after a
// stop for after this file when the rest of it would take more than about
// two seconds at the pace so far.
bool TCopyRun::KeepCopying(int64_t inFile, int64_t fileSize, qint64 fileMs) const
{
    if (StopNowRequested())
        return false;
    if (!StopRequested() || inFile <= 0)
        return true;
    constexpr double MaxMoreMs = 2000;
    const double msPerByte = double(fileMs) / double(inFile);
    return double(std::max<int64_t>(fileSize - inFile, 0)) * msPerByte <= MaxMoreMs;
}

struct TCopyRun::TCopyAttempt {
    TCopyOutcome Outcome = TCopyOutcome::Copied;
    bool Copied = false;
    bool Abandoned = false; // stopped inside the file: nothing of it is left
    int ErrorCode = 0;
    QString Message;
    TCopiedSource Read;
    TCopyNotes Notes;
};

TCopyRun::TCopyAttempt TCopyRun::TryCopy(const QString &name, const QString &source,
                                         const TChunkProgress &progress, bool nameWasFree)
{
    TCopyAttempt attempt;
    try {
        TCopyFileOptions options;
        // "Never" takes the name only while it is free, even of a file that appeared
        // meanwhile; so does "only older" for a name that was free, since nobody
        // has compared the times of a file that appeared there since.
        const TOverwriteMode mode = FOptions.Overwrite;
        options.KeepExistingTarget =
            (mode != TOverwriteMode::omOlder && mode != TOverwriteMode::omAlways) ||
            (mode == TOverwriteMode::omOlder && nameWasFree);
        options.Progress = progress;
        options.Copied = &attempt.Read;
        options.Notes = &attempt.Notes;
        attempt.Outcome = FActions->CopyFileWithTime(source, name, options);
        attempt.Copied = true;
    } catch (const ECopyError &e) {
        attempt.Abandoned = e.ErrorCode == ECANCELED && StopRequested();
        attempt.ErrorCode = e.ErrorCode;
        attempt.Message = e.Message();
    } catch (...) {
        // Anything else is logged as failed, with no code and no dialog.
    }
    return attempt;
}

TCopyRun::TItemOutcome TCopyRun::CopyEntry(const QString &name, const QString &source,
                                           bool nameWasFree, TCopiedSource *groupRead)
{
    const TChunkProgress &progress = FPhase.Chunk;
    QString used = name;
    TCopyAttempt attempt = TryCopy(used, source, progress, nameWasFree);
    // A file system whose type did not tell that it takes Windows' names
    // refuses the name itself: once more with the name such a one can store.
    if (!attempt.Copied && attempt.ErrorCode == EINVAL && StorableName(name) != name) {
        used = StorableName(name);
        attempt = TryCopy(used, source, progress, false);
    }
    // A copy abandoned for a stop is no failure: nothing of it is left.
    if (attempt.Abandoned)
        return TItemOutcome::Stopped;
    const QString logged = used == name ? LoggedName(name, source)
                                        : ExtractFileName(source) + QStringLiteral(" -> ") + used;
    if (!attempt.Copied && !attempt.Message.isEmpty())
        FLog.ShowCopyError(gettext(RunTexts::ErrorCopyingFile) + logged + LineBreak +
                           attempt.Message + LineBreak + SystemErrorText(attempt.ErrorCode));
    if (attempt.Outcome == TCopyOutcome::TargetExists) {
        FLog.AppendLine(LogPrefix::Skipped + gettext(RunTexts::Skipped) + logged);
        ++FResult.Skipped;
        return TItemOutcome::Skipped;
    }
    if (attempt.Copied) {
        FLog.AppendLine(LogPrefix::Done + logged);
        ++FResult.Copied;
        NoteWhatTargetDropped(attempt.Notes, used);
        FLog.CopyDataPath(source, used, attempt.Notes.Data);
        // A source that is its own target is the only copy there is.
        if (attempt.Outcome == TCopyOutcome::SameFile)
            return TItemOutcome::Skipped;
        if (groupRead)
            *groupRead = attempt.Read;
        else if (FOptions.DeleteSource)
            QueueForTrash(source, attempt.Read);
        return TItemOutcome::Copied;
    }
    ++FResult.Failed;
    FLog.AppendLine(LogPrefix::Failed + logged +
                    SafeFormat(gettext(RunTexts::ErrorCode), {int64_t(attempt.ErrorCode)}));
    FLog.AppendLine(LogPrefix::FailedDetail + gettext(RunTexts::Source) + source);
    return TItemOutcome::Failed;
}

// A file larger than the target's file system holds is refused before a
// byte is written, so that no partial copy of it is left.
bool TCopyRun::FitsTarget(const QString &name, const QString &source, int64_t size)
{
    const TFileSystemTraits &traits = FActions->TargetTraits();
    if (traits.MaxFileSize < 0 || size <= traits.MaxFileSize)
        return true;
    constexpr int64_t GiB = int64_t(1) << 30;
    const QString limit = (traits.MaxFileSize + 1) % GiB == 0
                              ? QStringLiteral("%1 GiB - 1").arg((traits.MaxFileSize + 1) / GiB)
                              : QString::number(traits.MaxFileSize);
    ++FResult.Failed;
    FLog.AppendLine(LogPrefix::Failed + LoggedName(name, source) +
                    SafeFormat(gettext(RunTexts::TooLargeForTarget), {traits.Name, limit}));
    FLog.AppendLine(LogPrefix::FailedDetail + gettext(RunTexts::Source) + source);
    return false;
}

// What the target's file system could not keep of a copy, said once a run:
// missing permission bits as a remark, a lost time as a problem.
void TCopyRun::NoteWhatTargetDropped(const TCopyNotes &notes, const QString &name)
{
    if (notes.PermissionsRefused && !FSaidNoPermissions) {
        FSaidNoPermissions = true;
        FLog.AppendLine(LogPrefix::Done +
                        SafeFormat(gettext(RunTexts::NoPermissionBits), {TargetTypeName()}));
    }
    if (notes.TimeNotKept && !FSaidTimeNotKept) {
        FSaidTimeNotKept = true;
        FLog.AppendLine(LogPrefix::Failed +
                        SafeFormat(gettext(RunTexts::TimeNotKept), {TargetTypeName(), name}));
    }
}

QString TCopyRun::TargetTypeName() const
{
    const QString known = FActions->TargetTraits().Name;
    return known.isEmpty() ? MountOf(FActions->TargetFolder()).Type : known;
}

// The target name as the log shows it: after the source's own name where
// characters the target cannot store were replaced in it.
QString TCopyRun::LoggedName(const QString &name, const QString &source) const
{
    // Only the scan for a target of Windows' rules replaces characters.
    if (!FActions->TargetTraits().RestrictedNames)
        return name;
    QString own = ExtractFileName(source);
    if (own == name || StorableName(own) == own)
        return name;
    return own + QStringLiteral(" -> ") + name;
}

// A source leaves only once its copy is on the disk, so that a power cut
// cannot take both. One flush of the target's file system serves a batch of
// copies (a flush per file would cost more than the copies of small files);
// a batch ends by count and size alone, so that a preview lists the same
// lines in the same order.
void TCopyRun::QueueForTrash(const QString &source, const TCopiedSource &copied)
{
    constexpr size_t BatchFiles = 256;
    constexpr uint64_t BatchBytes = uint64_t(256) << 20;
    FTrashQueue.push_back({source, copied});
    FTrashQueueBytes += uint64_t(std::max<int64_t>(copied.Opened.Size, 0));
    if (FTrashQueue.size() >= BatchFiles || FTrashQueueBytes >= BatchBytes)
        TrashQueuedSources();
}

void TCopyRun::TrashQueuedSources()
{
    if (FTrashQueue.empty())
        return;
    const int flushed = FActions->FlushTarget();
    for (const TQueuedSource &queued : FTrashQueue) {
        if (flushed == 0) {
            DeleteSource(queued.Path, queued.Copied);
            continue;
        }
        ++FResult.RecycleFailed;
        FLog.AppendLine(LogPrefix::Failed +
                        SafeFormat(gettext(RunTexts::ErrorDeletingSource), {int64_t(flushed)}) +
                        u':' + queued.Path + QStringLiteral(" - ") + SystemMessageText(flushed));
    }
    FTrashQueue.clear();
    FTrashQueueBytes = 0;
}

// Why Source may not go to the trash as a file of the source tree; empty
// when it may.
QString TCopyRun::WhyNotInsideSource(const QString &source) const
{
    // A folder link may lead out of the source: what lies there is not ours to remove.
    if (IsInsideFolder(RealPath(ParentDirectory(source)), FSourceRealPath))
        return {};
    if (RealPath(FOptions.Source) != FSourceRealPath)
        return gettext(RunTexts::SourceFolderMovedNotDeleted);
    return gettext(RunTexts::SourceOutsideNotDeleted);
}

namespace
{
QString TrashErrorReason(int code)
{
    return code == EXDEV ? gettext(RunTexts::NoTrashOnDevice) : SystemMessageText(code);
}
} // namespace

// Only the file the copy read goes to the trash: a source that was saved
// over or grew while it was copied stays, since its new content is not in
// the target.
void TCopyRun::DeleteSource(const QString &source, const TCopiedSource &copied)
{
    QString notDeleted = WhyNotInsideSource(source);
    if (notDeleted.isEmpty() && copied.ChangedWhileCopied)
        notDeleted = gettext(RunTexts::SourceChangedNotDeleted);
    int result = 0;
    if (notDeleted.isEmpty()) {
        result = FActions->RecycleFile(source, copied.Opened, nullptr);
        if (result == TrashFileChanged)
            notDeleted = gettext(RunTexts::SourceChangedNotDeleted);
    }
    if (!notDeleted.isEmpty()) {
        ++FResult.RecycleFailed;
        FLog.AppendLine(LogPrefix::Failed + notDeleted + u':' + source);
        return;
    }
    if (IsSuccessCode(result)) {
        FLog.AppendLine(LogPrefix::Done + gettext(RunTexts::SourceFileDeleted) + source);
        return;
    }
    ++FResult.RecycleFailed;
    FLog.AppendLine(LogPrefix::Failed +
                    SafeFormat(gettext(RunTexts::ErrorDeletingSource), {int64_t(result)}) + u':' +
                    source + QStringLiteral(" - ") + TrashErrorReason(result));
}

namespace
{
struct TStatusTexts {
    const char *CopiedSkipped, *WithFailed, *WithDeleted, *WithFailedDeleted;
};
const TStatusTexts FinishedTexts{RunTexts::StatusCopiedSkipped, RunTexts::StatusWithFailed,
                                 RunTexts::StatusWithDeleted, RunTexts::StatusWithFailedDeleted};
const TStatusTexts StoppedTexts{RunTexts::StoppedCopiedSkipped, RunTexts::StoppedWithFailed,
                                RunTexts::StoppedWithDeleted, RunTexts::StoppedWithFailedDeleted};

// The final counts; failures are named only when there were some.
QString StatusText(const TRunResult &result, bool withDeleted)
{
    const TStatusTexts &texts = result.Stopped ? StoppedTexts : FinishedTexts;
    const uint64_t copied = result.Copied, failed = result.Failed;
    const uint64_t deleted = result.Deleted, skipped = result.Skipped;
    if (withDeleted)
        return failed > 0 ? SafeFormat(gettext(texts.WithFailedDeleted),
                                       {copied, failed, deleted, skipped})
                          : SafeFormat(gettext(texts.WithDeleted), {copied, deleted, skipped});
    return failed > 0 ? SafeFormat(gettext(texts.WithFailed), {copied, failed, skipped})
                      : SafeFormat(gettext(texts.CopiedSkipped), {copied, skipped});
}
} // namespace

// A run that changed nothing leaves no record: "the last run" to take back
// is the one before. One that could not write its record in full says so.
void TCopyRun::FinishRecord()
{
    if (!FRecord)
        return;
    if (FRecord->IsOpen() && FRecord->Changes() == 0) {
        FRecord->Discard();
        FResult.Record.clear();
    } else if (FRecord->IsOpen()) {
        FRecord->Finish();
    }
    if (FRecord->Failed()) {
        FResult.RecordIncomplete = true;
        FLog.AppendLine(LogPrefix::Failed + gettext(RunTexts::RecordIncomplete));
    }
    FRecord.reset();
}

void TCopyRun::Finish()
{
    // A lost target stops the run too, as a fault and not as the user's stop.
    FResult.Stopped = FResult.Started && StopRequested() && !FResult.TargetLost;
    if (FResult.Stopped)
        FLog.AppendLine(LogPrefix::Failed + gettext(RunTexts::StoppedByUser));
    FinishRecord();
    FLog.SetStatus(FResult.Preview ? PreviewStatus() : StatusText(FResult, FOptions.Sync));
    if (FResult.Started)
        FLog.RunningChanged(false);
}

QString TCopyRun::PreviewStatus() const
{
    if (FOptions.Sync)
        return SafeFormat(
            gettext(RunTexts::PreviewWithDeleted),
            {uint64_t(FResult.Copied), uint64_t(FResult.Deleted), uint64_t(FResult.Skipped)});
    return SafeFormat(gettext(RunTexts::PreviewCopiedSkipped),
                      {uint64_t(FResult.Copied), uint64_t(FResult.Skipped)});
}
