#include "engine/CopyRun.h"

#include "engine/OverwriteDecision.h"
#include "engine/RunTexts.h"
#include "engine/SelectionList.h"
#include "engine/SourceScan.h"
#include "engine/SyncTarget.h"
#include "fileops/FileCopy.h"
#include "fileops/PathUtils.h"
#include "fileops/RecycleBin.h"
#include "fileops/SafeFormat.h"
#include "fileops/SystemErrors.h"
#include "platform/FileSystem.h"

using gnugettext::gettext;

namespace
{
const QString LineBreak = QStringLiteral("\r\n");
} // namespace

void TCopyRun::Click()
{
    if (FRunning) {
        FRunning = false;
        return;
    }
    if (!CanStart())
        return;
    if (FOptions.DeleteSource() &&
        !FLog.ConfirmDeleteSource(gettext(RunTexts::ConfirmDeleteLine1) + LineBreak +
                                  gettext(RunTexts::ConfirmDeleteLine2)))
        return;

    FRunning = true;
    FLog.SetButtonCaption(gettext(RunTexts::Stop));
    FResult = TRunResult{};
    FResult.Started = true;
    const QString filter = FOptions.Filter();
    const QString targetBase = IncludeTrailingPathDelimiter(FOptions.TargetFolder());
    if (!filter.isEmpty())
        RunPhases(filter, targetBase);
    Finish();
}

// An empty folder text would otherwise name the root folder.
bool TCopyRun::CanStart()
{
    FResult = TRunResult{};
    const char *problem = nullptr;
    if (FOptions.SourceFolder().isEmpty())
        problem = RunTexts::NoSourceFolder;
    else if (FOptions.TargetFolder().isEmpty())
        problem = RunTexts::NoTargetFolder;
    if (problem)
        FLog.ShowStartError(gettext(problem));
    return problem == nullptr;
}

void TCopyRun::RunPhases(QString filter, const QString &targetBase)
{
    TSelectionList selection;
    ForceDirectories(targetBase); // a failure shows in every copy
    FLog.ClearLog();
    for (const QString &path : RemoveLeftoverTempFiles(targetBase))
        FLog.AppendLine(LogPrefix::Done + SafeFormat(gettext(RunTexts::RemovedLeftover), {path}));
    ScanPhase(filter, selection);
    if (FRunning && FOptions.SyncTarget())
        FResult.Deleted = SyncPhase(selection, FOptions, FLog, !FResult.FolderUnreadable,
                                    [this] { return FRunning; });
    if (FRunning)
        CopyPhase(selection, targetBase);
}

void TCopyRun::ScanPhase(QString filter, TSelectionList &selection)
{
    TSourceScan scan(selection, FOptions, FLog);
    do {
        const QString mask = ReadNextItem(filter, u';');
        const QString source = FOptions.SourceFolder();
        if (!source.isEmpty())
            scan.ScanFolder(IncludeTrailingPathDelimiter(source), mask);
    } while (!filter.isEmpty() && FRunning);
    FResult.FolderUnreadable = scan.FolderUnreadable();
}

void TCopyRun::CopyPhase(const TSelectionList &selection, const QString &targetBase)
{
    FLog.AppendLine(gettext(RunTexts::CopyFiles));
    // The language is fixed while the program runs: translate once per phase.
    const QString copying = gettext(RunTexts::Copying);
    const QString skipped = LogPrefix::Skipped + gettext(RunTexts::Skipped);
    for (const TSelectionEntry &entry : selection) {
        FLog.SetStatus(copying + entry.Name);
        FLog.ProcessMessages();
        const QString target = targetBase + entry.Name;
        if (ShouldCopy(FOptions, entry.Data.FileTime, target)) {
            CopyEntry(entry.Name, entry.Data.Path, target);
        } else {
            FLog.AppendLine(skipped + entry.Name);
            ++FResult.Skipped;
        }
        if (!FRunning)
            break;
    }
    if (FResult.Copied + FResult.Skipped == 0)
        FLog.AppendLine(LogPrefix::Done + gettext(RunTexts::NoFiles));
}

void TCopyRun::CopyEntry(const QString &name, const QString &source, const QString &target)
{
    int errorCode = 0;
    bool copied = false;
    TCopyOutcome outcome = TCopyOutcome::Copied;
    try {
        // "Never" takes the name only while it is free, even of a file that appeared meanwhile.
        const bool keep =
            FOptions.OverwriteMode() != omOlder && FOptions.OverwriteMode() != omAlways;
        outcome = CopyFileWithTime(source, target, {.KeepExistingTarget = keep});
        copied = true;
    } catch (const ECopyError &e) {
        errorCode = e.ErrorCode;
        FLog.ShowCopyError(gettext(RunTexts::ErrorCopyingFile) + name + LineBreak + e.Message() +
                           LineBreak + SystemErrorText(errorCode));
    } catch (...) {
        // Anything else is logged as failed, with no code and no dialog.
    }
    if (outcome == TCopyOutcome::TargetExists) {
        FLog.AppendLine(LogPrefix::Skipped + gettext(RunTexts::Skipped) + name);
        ++FResult.Skipped;
        return;
    }
    const bool sameFile = outcome == TCopyOutcome::SameFile;
    if (copied) {
        FLog.AppendLine(LogPrefix::Done + name);
        ++FResult.Copied;
        // A source that is its own target is the only copy there is.
        if (!sameFile && FOptions.DeleteSource())
            DeleteSource(source);
        return;
    }
    ++FResult.Failed;
    FLog.AppendLine(LogPrefix::Failed + name +
                    SafeFormat(gettext(RunTexts::ErrorCode), {int64_t(errorCode)}));
    FLog.AppendLine(LogPrefix::FailedDetail + gettext(RunTexts::Source) + source);
}

void TCopyRun::DeleteSource(const QString &source)
{
    const int32_t result = RecycleFile(source);
    if (IsSuccessCode(result)) {
        FLog.AppendLine(LogPrefix::Done + gettext(RunTexts::SourceFileDeleted) + u':' + source);
        return;
    }
    ++FResult.RecycleFailed;
    FLog.AppendLine(LogPrefix::Failed +
                    SafeFormat(gettext(RunTexts::ErrorDeletingSource), {int64_t(result)}) + u':' +
                    source);
}

void TCopyRun::Finish()
{
    FRunning = false;
    const bool withDeleted = FOptions.SyncTarget();
    const QString status = withDeleted
                               ? SafeFormat(gettext(RunTexts::StatusWithDeleted),
                                            {uint64_t(FResult.Copied), uint64_t(FResult.Deleted),
                                             uint64_t(FResult.Skipped)})
                               : SafeFormat(gettext(RunTexts::StatusCopiedSkipped),
                                            {uint64_t(FResult.Copied), uint64_t(FResult.Skipped)});
    FLog.SetStatus(status);
    FLog.SetButtonCaption(gettext(RunTexts::Start));
}
