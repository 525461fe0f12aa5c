/*
 * Performs or simulates the changes to a target folder behind one interface. The real variant
 * opens the folder once and works on it through that handle. The preview variant writes nothing to
 * disk and notes each would-be copy and deletion in two ledgers, which later questions about a
 * name consult before the disk: created first, then deleted, then what is really there. OpenTarget
 * has to come before any call that takes a target name, since it sets the folder those names
 * belong to.
 */
#include "engine/FileActions.h"

#include "fileops/ContentCompare.h"
#include "fileops/CopyTempFiles.h"
#include "fileops/FileDelete.h"
#include "fileops/PathUtils.h"
#include "platform/FolderHandle.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class TRealActions : public TFileActions
{
public:
    int ForceDirectories(const QString &folder) override { return ::ForceDirectories(folder); }
    int OpenTarget(const QString &folder) override
    {
        const int err = FTarget.Open(folder);
        // A failed open resets the traits, so those of a folder opened earlier do not linger.
        FTraits = err == 0 ? FileSystemTraitsOf(folder) : TFileSystemTraits{};
        return err;
    }
    int CheckTarget() override { return FTarget.CheckStillThere(); }
    QString TargetFolder() const override { return FTarget.Path(); }
    const TFileSystemTraits &TargetTraits() const override { return FTraits; }
    QStringList RemoveLeftoverTempFiles(const std::vector<QByteArray> &names) override
    {
        return ::RemoveLeftoverTempFiles(FTarget, names);
    }
    int ForEachTargetName(const std::function<void(const char *name)> &take) override
    {
        return FTarget.ForEachName(take);
    }
    TDeleteResult DeleteTargetFile(const QString &name) override
    {
        return ::DeleteTargetFile(FTarget, name);
    }
    TCopyOutcome CopyFileWithTime(const QString &source, const QString &name,
                                  const TCopyFileOptions &options) override
    {
        TCopyFileOptions onTarget = options;
        // The caller's options are const, so a copy of them carries the pointer to this object's
        // traits.
        onTarget.TargetTraits = &FTraits;
        return ::CopyFileWithTime(source, FTarget, name, onTarget);
    }
    // syncfs flushes the whole file system that holds the folder, not just the files of this run.
    int FlushTarget() override { return syncfs(FTarget.Fd()) == 0 ? 0 : errno; }
    int RecycleFile(const QString &path, const TFileStat &expected, TTrashedFile *where) override
    {
        return MoveToTrashIfUnchanged(path, expected, where);
    }
    int TrashTargetFile(const QString &name, TTrashedFile *where,
                        const TBeforeTrashMove &beforeMove) override
    {
        return MoveToTrash(FTarget.PathOf(name), where, beforeMove);
    }
    int StatTarget(const QString &name, bool followLinks, TFileStat &st) override
    {
        return FTarget.Stat(name, followLinks, st);
    }
    bool TargetHasContentOf(const QString &source, const QString &name,
                            const TKeepComparing &keepComparing) override
    {
        return SameContentAt(source, FTarget.Fd(), name, keepComparing);
    }
    int SetTargetTimes(const QString &name, TimeSpec atime, TimeSpec mtime) override
    {
        return SetFileTimesAt(FTarget.Fd(), EncodePath(name).constData(), atime, mtime);
    }

private:
    TFolderHandle FTarget;
    TFileSystemTraits FTraits;
};
} // namespace

std::unique_ptr<TFileActions> MakeRealFileActions()
{
    return std::make_unique<TRealActions>();
}

int TPreviewActions::ForceDirectories(const QString &folder)
{
    // The nearest folder that exists must take the new ones; a relative
    // name starts from the current folder, as the real creation does.
    QString path = AbsolutePath(folder);
    // A trailing delimiter would make the folder count as its own parent in the walk below. The
    // size check keeps "/" itself.
    while (path.size() > 1 && path.endsWith(PathDelim))
        path.chop(1);
    bool missing = false;
    // Climbs until something exists. With only /a there, /a/b/c and then /a/b give ENOENT, and /a
    // is the folder that must be writable.
    for (;;) {
        TFileStat st;
        const int err = StatPath(path, true, st);
        if (err == 0 && !st.IsDir())
            return ENOTDIR;
        // A folder that already exists needs no write permission here, since nothing would be
        // created in it.
        if (err == 0)
            return !missing || CheckFolderWritable(path) == 0 ? 0 : EACCES;
        if (err != ENOENT)
            return err;
        const qsizetype last = path.lastIndexOf(PathDelim);
        if (last < 0)
            return ENOENT;
        missing = true;
        // A delimiter at position 0 means the parent is the root; left(0) would give an empty path
        // instead.
        path = last == 0 ? QString(PathDelim) : path.left(last);
    }
}

int TPreviewActions::OpenTarget(const QString &folder)
{
    FFolder = IncludeTrailingPathDelimiter(folder);
    FTraits = FileSystemTraitsOf(folder);
    // The error is kept, not returned: ForEachTargetName reports it later, and StatUnchanged goes
    // by path as long as no handle is open.
    FTargetError = FTarget.Open(FFolder); // a target the run would create is not there yet
    return 0;
}

QStringList TPreviewActions::RemoveLeftoverTempFiles(const std::vector<QByteArray> &names)
{
    QStringList found;
    for (const QByteArray &bytes : names) {
        const QString name = DecodePath(bytes);
        TFileStat st;
        // The name is tested first, so other names cost no stat. Links are not followed, so a link
        // with such a name is not listed.
        if (IsCopyTempName(name) && StatUnchanged(name, false, st) == 0 && st.IsRegular())
            found << FFolder + name;
    }
    return found;
}

int TPreviewActions::ForEachTargetName(const std::function<void(const char *name)> &take)
{
    // Lists the folder as it is on disk; names in the ledgers are neither added nor taken out.
    return FTarget.IsOpen() ? FTarget.ForEachName(take) : FTargetError;
}

// What Name is in the target as it stands, before any change the preview counts.
int TPreviewActions::StatUnchanged(const QString &name, bool followLinks, TFileStat &st) const
{
    return FTarget.IsOpen() ? FTarget.Stat(name, followLinks, st)
                            : StatPath(FFolder + name, followLinks, st);
}

TDeleteResult TPreviewActions::DeleteTargetFile(const QString &name)
{
    TFileStat st;
    // StatTarget sees the ledgers, so deleting the same name twice gives Deleted and then Missing.
    if (const int err = StatTarget(name, false, st); err != 0)
        return err == ENOENT || err == ENOTDIR ? TDeleteResult::Missing : TDeleteResult::Failed;
    // Removing a name takes the right to write its folder.
    if (!FCreated.contains(name) && CheckFolderWritable(FFolder) != 0)
        return TDeleteResult::Failed;
    // A name is in at most one ledger. Without this removal StatTarget would still find the copy,
    // as it looks at FCreated first.
    FCreated.remove(name);
    FDeleted.insert(name);
    return TDeleteResult::Deleted;
}

TCopyOutcome TPreviewActions::CopyFileWithTime(const QString &source, const QString &name,
                                               const TCopyFileOptions &options)
{
    // Opening the source to read it changes nothing, and fails as the copy would.
    TFileStat src;
    if (!OpenCopySource(source, FFolder + name, name, options, src))
        return TCopyOutcome::SameFile;
    TFileStat st;
    // For a created name StatTarget describes the recorded source, so copying one source twice to
    // a name would look like copying a file onto itself. The FCreated test prevents that.
    if (StatTarget(name, true, st) == 0 && !FCreated.contains(name) && st.SameFileAs(src))
        return TCopyOutcome::SameFile;
    // Any name there, a link that leads nowhere too, keeps the copy out.
    if (options.KeepExistingTarget && StatTarget(name, false, st) == 0)
        return TCopyOutcome::TargetExists;
    FDeleted.remove(name);
    // A second copy to the same name overwrites the entry, so the latest source counts.
    FCreated.insert(name, source);
    return TCopyOutcome::Copied;
}

int TPreviewActions::RecycleFile(const QString &, const TFileStat &, TTrashedFile *)
{
    // Reports success without looking at the file, and leaves the caller's TTrashedFile as it was.
    return 0;
}

int TPreviewActions::TrashTargetFile(const QString &name, TTrashedFile *, const TBeforeTrashMove &)
{
    // The callback is not called and no trash location is filled in. A missing target gives EIO
    // too, not ENOENT.
    return DeleteTargetFile(name) == TDeleteResult::Deleted ? 0 : EIO;
}

int TPreviewActions::StatTarget(const QString &name, bool followLinks, TFileStat &st)
{
    if (const auto created = FCreated.constFind(name); created != FCreated.cend()) {
        // The copy would be a regular file with the source's time.
        const int err = StatPath(*created, true, st);
        // Only the file type bits are replaced; the permission bits stay those of the source.
        st.Mode = (st.Mode & ~mode_t(S_IFMT)) | S_IFREG;
        return err;
    }
    // The file is still on disk, so the ledger has to hide it before StatUnchanged finds it.
    if (FDeleted.contains(name))
        return ENOENT;
    return StatUnchanged(name, followLinks, st);
}

// A copy the preview would make holds its source's bytes; a file it would
// delete holds none.
bool TPreviewActions::TargetHasContentOf(const QString &source, const QString &name,
                                         const TKeepComparing &keepComparing)
{
    // The copy does not exist, so the source recorded for it is read in its place.
    if (const auto created = FCreated.constFind(name); created != FCreated.cend())
        return SameContent(source, *created, keepComparing);
    if (FDeleted.contains(name))
        return false;
    TFileStat st;
    // Links are not followed: a link gives false even where it leads to a file with the same
    // bytes.
    if (StatUnchanged(name, false, st) != 0 || !st.IsRegular())
        return false;
    return SameContent(source, FFolder + name, keepComparing);
}
