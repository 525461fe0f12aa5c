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
        const int err = FInner->TrashTargetFile(name, &entry.Trash);
        if (err == ENOENT || err == ENOTDIR)
            return TDeleteResult::Missing;
        if (err != 0)
            return TDeleteResult::Failed;
        FRecord.Write(entry);
        return TDeleteResult::Deleted;
    }
    const TDeleteResult result = FInner->DeleteTargetFile(name);
    if (result == TDeleteResult::Deleted)
        FRecord.Write(entry);
    return result;
}

// With Backup, moves Target, which a copy is about to replace, to the trash;
// true when it went there. A target that is the source itself stays.
bool TRecordedActions::KeepsAsBackup(const QString &source, const QString &name,
                                     const TFileStat &target, TRecordEntry &entry)
{
    TFileStat src;
    if (!FBackup || target.IsDir() || (StatPath(source, true, src) == 0 && src.SameFileAs(target)))
        return false;
    if (const int err = FInner->TrashTargetFile(name, &entry.Trash); err != 0)
        throw ECopyError::CreateResFmt(msgErrorKeepingTarget, entry.Target, err);
    return true;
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
    const bool existed =
        !options.KeepExistingTarget && FInner->StatTarget(name, false, before) == 0;
    const bool keptOld = existed && KeepsAsBackup(source, name, before, entry);
    TCopyOutcome outcome = TCopyOutcome::Copied;
    TFileStat after;
    TCopyFileOptions reading = options;
    reading.Written = &after;
    try {
        outcome = FInner->CopyFileWithTime(source, name, reading);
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
    if (after.Ino != 0 || FInner->StatTarget(name, false, after) == 0)
        entry.Written = TWrittenFile::Of(after);
    entry.Kind = existed ? TRecordKind::Replaced : TRecordKind::Created;
    FRecord.Write(entry);
    return outcome;
}

int TRecordedActions::RecycleFile(const QString &path, const TFileStat &expected,
                                  TTrashedFile *where)
{
    TRecordEntry entry;
    entry.Kind = TRecordKind::Trashed;
    entry.Source = AbsolutePath(path);
    const int result = FInner->RecycleFile(path, expected, &entry.Trash);
    if (result == 0)
        FRecord.Write(entry);
    if (where)
        *where = entry.Trash;
    return result;
}

int TRecordedActions::SetTargetTimes(const QString &name, TimeSpec atime, TimeSpec mtime)
{
    TFileStat before, after;
    if (const int err = FInner->StatTarget(name, false, before); err != 0)
        return err;
    if (const int err = FInner->SetTargetTimes(name, atime, mtime); err != 0)
        return err;
    TRecordEntry entry;
    entry.Kind = TRecordKind::Retimed;
    entry.Target = AbsolutePath(TargetFolder() + name);
    entry.FormerMTime = before.MTime;
    if (FInner->StatTarget(name, false, after) == 0)
        entry.Written = TWrittenFile::Of(after);
    FRecord.Write(entry);
    return 0;
}
