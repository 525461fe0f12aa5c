#include "fileops/FileCopy.h"

#include "fileops/FileTimes.h"
#include "fileops/PendingTempFile.h"
#include "platform/FolderHandle.h"
#include "platform/Translation.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const char *const msgFileNotFound = R_("File not found: \"%s\"");
const char *const msgErrorOpening = R_("Error opening \"%s\"");
const char *const msgErrorCreating = R_("Error creating \"%s\"");
const char *const msgErrorReading = R_("Error reading from \"%s\"");
const char *const msgErrorWriting = R_("Error writing to \"%s\"");
const char *const msgErrorTimestamps = R_("Error setting timestamps of \"%s\"");
const char *const msgErrorAttributes = R_("Error setting attributes of \"%s\"");

[[noreturn]] void Raise(const char *msg, const QString &path, int code)
{
    throw ECopyError::CreateResFmt(msg, path, code);
}

// Unnamed files need /proc to be linked into place.
bool CanLinkUnnamedFiles()
{
    static const bool procMounted = access("/proc/self/fd", X_OK) == 0;
    return procMounted;
}

// True while the open file still has a name (a run that removes leftovers
// may take a new one away before it is locked).
bool StillNamed(int fd)
{
    struct stat st {
    };
    return fstat(fd, &st) != 0 || st.st_nlink > 0;
}

// A second descriptor of the temporary file, which keeps its lock while the
// stream is closed and the file renamed.
class TLockHolder
{
public:
    explicit TLockHolder(int fd) : FFd(dup(fd)) {}
    ~TLockHolder()
    {
        if (FFd >= 0)
            close(FFd);
    }
    TLockHolder(const TLockHolder &) = delete;
    TLockHolder &operator=(const TLockHolder &) = delete;

private:
    int FFd;
};

// Where the copy goes: a name in a folder held open, and the target's path
// for messages.
struct TTargetPlace {
    int DirFd;
    QByteArray Name;
    QString Path;

    bool NameTaken() const
    {
        struct stat st {
        };
        return fstatat(DirFd, Name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }
};

// The copy's file beside the target, which takes the target's name only
// when it is complete. Where the file system allows, it has no name at all
// until then (so a crash leaves nothing behind); otherwise it carries a
// temporary name, locked while it is written, which is removed again unless
// committed.
class TempTarget
{
public:
    explicit TempTarget(const TTargetPlace &place) : FPlace(place)
    {
        if (!OpenUnnamed())
            CreateNamed();
    }
    ~TempTarget()
    {
        if (FCommitted)
            return;
        FStream.reset();
        if (!FTempName.isEmpty())
            unlinkat(FPlace.DirFd, FTempName.constData(), 0);
        ClearPendingTempFile();
    }
    TempTarget(const TempTarget &) = delete;
    TempTarget &operator=(const TempTarget &) = delete;

    TExtFileStream &Stream() { return *FStream; }

    // Closes the file and gives it the target's name. A target that exists
    // is replaced, unless KeepExisting: then whatever has the name stays,
    // and the result is false.
    bool Commit(bool keepExisting)
    {
        if (FTempName.isEmpty()) {
            const int err = LinkUnnamedAs(FPlace.Name);
            if (err == 0) {
                FCommitted = true;
                if (const int closeErr = FStream->Close(); closeErr != 0) {
                    unlinkat(FPlace.DirFd, FPlace.Name.constData(), 0);
                    Raise(msgErrorWriting, FPlace.Path, closeErr);
                }
                return true;
            }
            if (err != EEXIST)
                Raise(msgErrorCreating, FPlace.Path, err);
            if (keepExisting)
                return false;
            LinkUnnamedAsTempName();
        }
        return RenameIntoPlace(keepExisting);
    }

private:
    bool OpenUnnamed()
    {
        if (!CanLinkUnnamedFiles())
            return false;
        const int fd = openat(FPlace.DirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0)
            return false; // not offered here: a named temporary file does the job
        FStream = std::make_unique<TExtFileStream>(fd, FPlace.Path);
        return true;
    }

    void CreateNamed()
    {
        for (int attempt = 0;; ++attempt) {
            const QByteArray name = EncodePath(RandomCopyTempName());
            SetPendingTempFile(FPlace.DirFd, name);
            int err = 0;
            const int fd = openat(FPlace.DirFd, name.constData(),
                                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                FTempName = name;
                FStream = std::make_unique<TExtFileStream>(fd, FPlace.Path);
                // Where the file system has no locks, no run can take the file either.
                const int lockErr = LockCopyTempFile(fd);
                if (lockErr != EWOULDBLOCK && (lockErr != 0 || StillNamed(fd)))
                    return;
                FStream.reset(); // taken away as a leftover: another name
                FTempName.clear();
                err = EEXIST;
            } else {
                err = errno;
            }
            ClearPendingTempFile();
            if (err != EEXIST || attempt == 100)
                Raise(msgErrorCreating, FPlace.Path, err);
        }
    }

    int LinkUnnamedAs(const QByteArray &name)
    {
        const QByteArray handle = "/proc/self/fd/" + QByteArray::number(FStream->Handle());
        return linkat(AT_FDCWD, handle.constData(), FPlace.DirFd, name.constData(),
                      AT_SYMLINK_FOLLOW) == 0
                   ? 0
                   : errno;
    }

    // The target exists: the finished file gets a temporary name to be renamed over it,
    // locked before it has that name, so that no run takes it for a leftover.
    void LinkUnnamedAsTempName()
    {
        LockCopyTempFile(FStream->Handle());
        for (int attempt = 0;; ++attempt) {
            const QByteArray name = EncodePath(RandomCopyTempName());
            SetPendingTempFile(FPlace.DirFd, name);
            const int err = LinkUnnamedAs(name);
            if (err == 0) {
                FTempName = name;
                return;
            }
            ClearPendingTempFile();
            if (err != EEXIST || attempt == 100)
                Raise(msgErrorCreating, FPlace.Path, err);
        }
    }

    bool RenameIntoPlace(bool keepExisting)
    {
        const TLockHolder lock(FStream->Handle());
        if (const int err = FStream->Close(); err != 0)
            Raise(msgErrorWriting, FPlace.Path, err);
        const int dir = FPlace.DirFd;
        const char *from = FTempName.constData();
        const int err = keepExisting ? RenameNoReplaceAt(dir, FTempName, FPlace.Name)
                        : renameat(dir, from, dir, FPlace.Name.constData()) == 0 ? 0
                                                                                 : errno;
        if (err == EEXIST && keepExisting)
            return false;
        if (err != 0)
            Raise(msgErrorCreating, FPlace.Path, err);
        FCommitted = true;
        ClearPendingTempFile();
        return true;
    }

    TTargetPlace FPlace;
    QByteArray FTempName; // empty while the file has none
    std::unique_ptr<TExtFileStream> FStream;
    bool FCommitted = false;
};

// Opens the source and reads what it is; a missing source, a folder and
// anything else that is no regular file are "not found". The options' Copied
// is told what was opened.
std::unique_ptr<TExtFileStream> OpenSource(const QString &source, const TCopyFileOptions &options,
                                           TFileStat &st)
{
    std::unique_ptr<TExtFileStream> in;
    try {
        in = std::make_unique<TExtFileStream>(source, fmOpenRead | fmShareDenyNone);
    } catch (const EExtFileStreamError &e) {
        if (e.ErrorCode == ENOENT || e.ErrorCode == ENOTDIR || e.ErrorCode == ELOOP)
            Raise(msgFileNotFound, source, ENOENT);
        Raise(msgErrorOpening, source, e.ErrorCode);
    }
    if (StatAt(in->Handle(), "", false, st) != 0 || !st.IsRegular())
        Raise(msgFileNotFound, source, ENOENT);
    if (options.Copied)
        *options.Copied = TCopiedSource{st, false};
    return in;
}

bool IsSameFile(const TTargetPlace &target, const TFileStat &source)
{
    TFileStat st;
    return StatAt(target.DirFd, target.Name.constData(), true, st) == 0 && st.SameFileAs(source);
}

// The permission bits for the copy: a set-user-ID or set-group-ID bit only
// where the copy has the owner or group it grants.
mode_t CopyMode(mode_t wanted, const TFileStat &source, int copyFd)
{
    if ((wanted & (S_ISUID | S_ISGID)) == 0)
        return wanted;
    TFileStat copy;
    if (StatAt(copyFd, "", false, copy) != 0)
        return wanted & ~mode_t(S_ISUID | S_ISGID);
    if (copy.Uid != source.Uid)
        wanted &= ~mode_t(S_ISUID);
    if (copy.Gid != source.Gid)
        wanted &= ~mode_t(S_ISGID);
    return wanted;
}

void CopyContent(const QString &source, TExtFileStream &in, const TTargetPlace &target,
                 TExtFileStream &out, const TFileStat &src, const TCopyFileOptions &options)
{
    TDataCopyHints hints;
    hints.MayHaveHoles = src.Blocks < 0 || src.Blocks < src.Size / 512;
    hints.ReserveSpace = options.TargetTraits && options.TargetTraits->GainsByReserving;
    const TDataCopyResult data = CopyFileData(in.Handle(), out.Handle(), src.Size,
                                              options.BufferSize, options.Progress, hints);
    if (data.Error != 0)
        Raise(data.ReadFailed ? msgErrorReading : msgErrorWriting,
              data.ReadFailed ? source : target.Path, data.Error);
    if (options.Notes)
        options.Notes->Data = data.Path;
    if (options.Copied) {
        TFileStat after;
        options.Copied->ChangedWhileCopied = StatAt(in.Handle(), "", false, after) != 0 ||
                                             !after.UnchangedFrom(src) || data.Size != src.Size;
    }
}

// Errors of a file system that holds no permission bits (FAT, many shares).
bool RefusesPermissions(int err)
{
    return err == EPERM || err == ENOSYS || err == EOPNOTSUPP || err == EINVAL;
}

void SetCopyPermissions(int copyFd, mode_t wanted, const TFileStat &source,
                        const TTargetPlace &target, const TCopyFileOptions &options)
{
    if (options.TargetTraits && !options.TargetTraits->KeepsPermissions)
        return;
    const int err = SetPermissionsFd(copyFd, CopyMode(wanted, source, copyFd));
    if (err == 0)
        return;
    if (!RefusesPermissions(err))
        Raise(msgErrorAttributes, target.Path, err);
    if (options.Notes)
        options.Notes->PermissionsRefused = true;
}

bool Within(TimeSpec a, TimeSpec b, int64_t granularityNs)
{
    constexpr int64_t NsPerSecond = 1'000'000'000;
    const int64_t seconds = a.Sec - b.Sec;
    if (seconds > 1000 || seconds < -1000)
        return false;
    const int64_t ns = seconds * NsPerSecond + (int64_t(a.NSec) - int64_t(b.NSec));
    return (ns < 0 ? -ns : ns) <= std::max<int64_t>(granularityNs, 0);
}

// Some file systems drop the time at the rename (FAT through FUSE): the
// copy's time is read back once and set again on its name when it did not
// arrive; one that still does not arrive is noted.
void KeepTime(const TTargetPlace &target, TimeSpec atime, TimeSpec mtime,
              const TCopyFileOptions &options)
{
    const auto arrived = [&] {
        TFileStat st;
        // A copy that cannot be looked at cannot be told wrong either.
        if (StatAt(target.DirFd, target.Name.constData(), false, st) != 0)
            return true;
        if (options.Written)
            *options.Written = st;
        return Within(st.MTime, mtime,
                      options.TargetTraits ? options.TargetTraits->TimeGranularityNs : 1);
    };
    if (arrived())
        return;
    SetFileTimesAt(target.DirFd, target.Name.constData(), atime, mtime);
    if (!arrived() && options.Notes)
        options.Notes->TimeNotKept = true;
}

TCopyOutcome CopyInto(const QString &source, TExtFileStream &in, const TFileStat &src,
                      const TTargetPlace &target, const TCopyFileOptions &options)
{
    if (IsSameFile(target, src))
        return TCopyOutcome::SameFile;
    const mode_t wanted = options.Attributes >= 0 ? mode_t(options.Attributes) : src.Mode;

    TempTarget temp(target);
    TExtFileStream &out = temp.Stream();
    CopyContent(source, in, target, out, src, options);
    // Times (to the nanosecond, as the source has them) and permission bits
    // go on through the handle, as the last steps before the temporary file
    // takes the target's place. A time in the future stays as it is: a copy
    // dated now would look older than its source to every later run.
    const TimeSpec mtime = src.MTime;
    if (const int err = SetFileTimesFd(out.Handle(), src.ATime, mtime); err != 0)
        Raise(msgErrorTimestamps, target.Path, err);
    SetCopyPermissions(out.Handle(), wanted, src, target, options);
    if (options.BeforeReplacing && !options.KeepExistingTarget && target.NameTaken()) {
        TFileStat copy;
        if (const int err = StatAt(out.Handle(), "", false, copy); err != 0)
            Raise(msgErrorWriting, target.Path, err);
        options.BeforeReplacing(copy);
    }
    if (!temp.Commit(options.KeepExistingTarget))
        return TCopyOutcome::TargetExists;
    KeepTime(target, src.ATime, mtime, options);
    return TCopyOutcome::Copied;
}

} // namespace

std::unique_ptr<TExtFileStream> OpenCopySource(const QString &source, const QString &targetPath,
                                               const QString &name, const TCopyFileOptions &options,
                                               TFileStat &opened)
{
    if (source == targetPath)
        return nullptr;
    if (name.isEmpty())
        Raise(msgFileNotFound, source, ENOENT);
    return OpenSource(source, options, opened);
}

TCopyOutcome CopyFileWithTime(const QString &source, const QString &target,
                              const TCopyFileOptions &options)
{
    if (source == target)
        return TCopyOutcome::SameFile;
    if (target.isEmpty())
        Raise(msgFileNotFound, source, ENOENT);
    const qsizetype slash = target.lastIndexOf(PathDelim);
    const QString folderPath = slash < 0 ? QStringLiteral(".") : target.left(slash + 1);
    TFolderHandle folder;
    const int folderErr = folder.Open(folderPath);
    // The source is looked at first, as a copy into a folder there would.
    TFileStat src;
    const auto in = OpenSource(source, options, src);
    if (folderErr != 0)
        Raise(msgErrorCreating, target, folderErr);
    return CopyInto(source, *in, src, {folder.Fd(), EncodePath(target.mid(slash + 1)), target},
                    options);
}

TCopyOutcome CopyFileWithTime(const QString &source, const TFolderHandle &folder,
                              const QString &name, const TCopyFileOptions &options)
{
    const QString target = folder.PathOf(name);
    TFileStat src;
    const auto in = OpenCopySource(source, target, name, options, src);
    if (!in)
        return TCopyOutcome::SameFile;
    return CopyInto(source, *in, src, {folder.Fd(), EncodePath(name), target}, options);
}
