/*
 * Wraps another set of file actions and writes an entry to the run record for the changes that
 * pass through it. Without a trash move the entry is written after the change succeeded. With
 * backup it is written from the callback that runs just before the old target moves to the trash,
 * so everything the entry needs must be filled in by then. A copy that fails after that move puts
 * the old target back.
 */
#include "engine/RecordedActions.h"

#include "platform/Translation.h"

#include <cerrno>

namespace
{
const char *const msgErrorKeepingTarget =
    R_("Error moving \"%s\" to the trash before replacing it");
} // namespace

TDeleteResult TRecordedActions::DeleteTargetFile(const QString &name)
{
    TRecordEntry entry;
    entry.Kind = TRecordKind::Deleted;
    entry.Target = AbsolutePath(TargetFolder() + name);
    if (FBackup) {
        const int err =
            FInner->TrashTargetFile(name, &entry.Trash, [&](const TTrashedFile &planned) {
                // The move has not returned yet, so the planned location is copied into the entry
                // before it is written.
                entry.Trash = planned;
                entry.Trashed = TWrittenFile::Of(planned.Moved);
                FRecord.Write(entry);
            });
        // The callback has already written the line, so this branch writes none after the move.
        if (err == ENOENT || err == ENOTDIR)
            return TDeleteResult::Missing;
        return err == 0 ? TDeleteResult::Deleted : TDeleteResult::Failed;
    }
    const TDeleteResult result = FInner->DeleteTargetFile(name);
    if (result == TDeleteResult::Deleted)
        FRecord.Write(entry);
    return result;
}

// With Backup, Target, which a copy is about to replace, goes to the trash
// first; a target that is the source itself or a folder stays.
bool TRecordedActions::KeepsAsBackup(const QString &source, const TFileStat &target) const
{
    TFileStat src;
    // A source that cannot be examined counts as a different file, so the target is still kept.
    return FBackup && !target.IsDir() &&
           !(StatPath(source, true, src) == 0 && src.SameFileAs(target));
}

void TRecordedActions::KeepAsBackup(const QString &name, TRecordEntry &entry)
{
    const int err = FInner->TrashTargetFile(name, &entry.Trash, [&](const TTrashedFile &planned) {
        entry.Trash = planned;
        entry.Trashed = TWrittenFile::Of(planned.Moved);
        FRecord.Write(entry);
    });
    // Thrown while the copy is waiting to replace the target. The caller has not set keptOld by
    // then, so its error path restores nothing.
    if (err != 0)
        throw ECopyError::CreateResFmt(msgErrorKeepingTarget, entry.Target, err);
}

TCopyOutcome TRecordedActions::CopyFileWithTime(const QString &source, const QString &name,
                                                const TCopyFileOptions &options)
{
    TRecordEntry entry;
    // Absolute, so that an undo from another folder finds them.
    entry.Source = AbsolutePath(source);
    entry.Target = AbsolutePath(TargetFolder() + name);
    // "Never" copies only where the name is free: whatever it makes is new.
    TFileStat before;
    // Links are not followed, so even a link that leads nowhere counts as existing and the entry
    // becomes Replaced.
    const bool existed =
        !options.KeepExistingTarget && FInner->StatTarget(name, false, before) == 0;
    entry.Kind = existed ? TRecordKind::Replaced : TRecordKind::Created;
    TFileStat after;
    TCopiedSource copied;
    TCopyFileOptions recording = options;
    recording.Written = &after;
    // A caller that wants the source details keeps its own pointer, and they are read back through
    // it; the local one serves only when none was given.
    if (!recording.Copied)
        recording.Copied = &copied;
    bool keptOld = false;
    if (existed && KeepsAsBackup(source, before))
        recording.BeforeReplacing = [&](const TFileStat &copy) {
            // Both identities go in first, because KeepAsBackup writes the entry.
            entry.Written = TWrittenFile::Of(copy);
            entry.SourceFile = TWrittenFile::Of(recording.Copied->Opened);
            KeepAsBackup(name, entry);
            // Set only once the move has succeeded: it tells the paths below that there is an old
            // target to restore.
            keptOld = true;
        };
    TCopyOutcome outcome = TCopyOutcome::Copied;
    try {
        outcome = FInner->CopyFileWithTime(source, name, recording);
    } catch (...) {
        if (keptOld)
            RestoreFromTrash(entry.Trash, entry.Target);
        throw;
    }
    if (outcome != TCopyOutcome::Copied) {
        if (keptOld)
            RestoreFromTrash(entry.Trash, entry.Target);
        return outcome;
    }
    // Saved before entry.Written is overwritten, to compare what the line announced with the
    // finished file.
    const TWrittenFile announced = entry.Written;
    // An inode of 0 means the copy did not fill in its result, so the target is looked at instead.
    if (after.Ino != 0 || FInner->StatTarget(name, false, after) == 0)
        entry.Written = TWrittenFile::Of(after);
    entry.SourceFile = TWrittenFile::Of(recording.Copied->Opened);
    // The line of a kept target was written before the copy took the name;
    // it is written again where the copy came out otherwise.
    if (!keptOld || !announced.Matches(after))
        FRecord.Write(entry);
    return outcome;
}

int TRecordedActions::RecycleFile(const QString &path, const TFileStat &expected,
                                  TTrashedFile *where)
{
    TRecordEntry entry;
    entry.Kind = TRecordKind::Trashed;
    entry.Source = AbsolutePath(path);
    // The entry's own field receives the location, so the record has it even when the caller
    // passes no pointer.
    const int result = FInner->RecycleFile(path, expected, &entry.Trash);
    if (result == 0) {
        entry.Trashed = TWrittenFile::Of(entry.Trash.Moved);
        FRecord.Write(entry);
    }
    if (where)
        *where = entry.Trash;
    return result;
}

int TRecordedActions::SetTargetTimes(const QString &name, TimeSpec atime, TimeSpec mtime)
{
    TFileStat before, after;
    // The former time has to be read before it is overwritten. A failure here returns with nothing
    // changed or recorded.
    if (const int err = FInner->StatTarget(name, false, before); err != 0)
        return err;
    if (const int err = FInner->SetTargetTimes(name, atime, mtime); err != 0)
        return err;
    TRecordEntry entry;
    entry.Kind = TRecordKind::Retimed;
    entry.Target = AbsolutePath(TargetFolder() + name);
    entry.FormerMTime = before.MTime;
    // If this second look fails, the entry is still written with the former time, only without the
    // file's new state.
    if (FInner->StatTarget(name, false, after) == 0)
        entry.Written = TWrittenFile::Of(after);
    FRecord.Write(entry);
    return 0;
}
