#include "fileops/FileCopy.h"

#include "fileops/FileTimes.h"
#include "fileops/PendingTempFile.h"
#include "platform/FileSystem.h"
#include "platform/Translation.h"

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

// The copy's file beside the target, which takes the target's name only
// when it is complete. Where the file system allows, it has no name at all
// until then (so a crash leaves nothing behind); otherwise it carries a
// temporary name, locked while it is written, which is removed again unless
// committed.
class TempTarget
{
public:
    explicit TempTarget(const QString &target)
        : FTarget(target), FFolder(target.left(target.lastIndexOf(PathDelim) + 1))
    {
        if (!OpenUnnamed())
            CreateNamed();
    }
    ~TempTarget()
    {
        if (FCommitted)
            return;
        FStream.reset();
        if (!FPath.isEmpty())
            DeleteFilePath(FPath);
        ClearPendingTempFile();
    }
    TempTarget(const TempTarget &) = delete;
    TempTarget &operator=(const TempTarget &) = delete;

    TExtFileStream &Stream() { return *FStream; }

    // Closes the file and gives it the target's name. A target that exists
    // is replaced, unless KeepExisting: then a file that has the name stays,
    // and the result is false. What is no file there (a dangling link) is
    // replaced in either case.
    bool Commit(bool keepExisting)
    {
        if (FPath.isEmpty()) {
            const int err = LinkUnnamedAs(FTarget);
            if (err == 0) {
                FCommitted = true;
                if (const int closeErr = FStream->Close(); closeErr != 0) {
                    DeleteFilePath(FTarget);
                    Raise(msgErrorWriting, FTarget, closeErr);
                }
                return true;
            }
            if (err != EEXIST)
                Raise(msgErrorCreating, FTarget, err);
            if (keepExisting && FileExists(FTarget))
                return false;
            LinkUnnamedAsTempName();
            keepExisting = false;
        }
        return RenameIntoPlace(keepExisting);
    }

private:
    bool OpenUnnamed()
    {
        if (!CanLinkUnnamedFiles())
            return false;
        const QString folder = FFolder.isEmpty() ? QStringLiteral(".") : FFolder;
        const int fd = open(EncodePath(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0)
            return false; // not offered here: a named temporary file does the job
        FStream = std::make_unique<TExtFileStream>(fd, FTarget);
        // Locked before it can get a temporary name (when it replaces a target).
        LockCopyTempFile(fd);
        return true;
    }

    void CreateNamed()
    {
        for (int attempt = 0;; ++attempt) {
            FPath = FFolder + RandomCopyTempName();
            SetPendingTempFile(FPath);
            int err = 0;
            try {
                FStream =
                    std::make_unique<TExtFileStream>(FPath, fmCreate | fmCreateExclusive, 0600);
                // Where the file system has no locks, no run can take the file either.
                const int lockErr = LockCopyTempFile(FStream->Handle());
                if (lockErr != EWOULDBLOCK && (lockErr != 0 || StillNamed(FStream->Handle())))
                    return;
                FStream.reset(); // taken away as a leftover: another name
                err = EEXIST;
            } catch (const EExtFileStreamError &e) {
                err = e.ErrorCode;
            }
            ClearPendingTempFile();
            if (err != EEXIST || attempt == 100)
                Raise(msgErrorCreating, FTarget, err);
        }
    }

    int LinkUnnamedAs(const QString &path)
    {
        const QByteArray handle = "/proc/self/fd/" + QByteArray::number(FStream->Handle());
        return linkat(AT_FDCWD, handle.constData(), AT_FDCWD, EncodePath(path).constData(),
                      AT_SYMLINK_FOLLOW) == 0
                   ? 0
                   : errno;
    }

    // The target exists: the finished file gets a temporary name to be renamed over it.
    void LinkUnnamedAsTempName()
    {
        for (int attempt = 0;; ++attempt) {
            const QString path = FFolder + RandomCopyTempName();
            SetPendingTempFile(path);
            const int err = LinkUnnamedAs(path);
            if (err == 0) {
                FPath = path;
                return;
            }
            ClearPendingTempFile();
            if (err != EEXIST || attempt == 100)
                Raise(msgErrorCreating, FTarget, err);
        }
    }

    bool RenameIntoPlace(bool keepExisting)
    {
        const TLockHolder lock(FStream->Handle());
        if (const int err = FStream->Close(); err != 0)
            Raise(msgErrorWriting, FTarget, err);
        int err = keepExisting ? RenameNoReplace(FPath, FTarget) : RenamePath(FPath, FTarget);
        if (err == EEXIST && keepExisting) {
            if (FileExists(FTarget))
                return false;
            err = RenamePath(FPath, FTarget);
        }
        if (err != 0)
            Raise(msgErrorCreating, FTarget, err);
        FCommitted = true;
        ClearPendingTempFile();
        return true;
    }

    QString FTarget;
    QString FFolder;
    QString FPath; // the temporary name, empty while the file has none
    std::unique_ptr<TExtFileStream> FStream;
    bool FCommitted = false;
};

bool RangeCopyUnsupported(int err)
{
    return err == EXDEV || err == ENOSYS || err == EOPNOTSUPP || err == EINVAL;
}

// Moves the data inside the kernel; false when the read/write loop has to
// take over (or go on) from the current file positions. Size is the source's
// size when it was opened; what it grows by afterwards is not copied.
bool RangeCopy(TExtFileStream &in, TExtFileStream &out, int64_t size, const QString &target)
{
    constexpr size_t chunk = size_t(1) << 30;
    int64_t copied = 0;
    while (copied < size) {
        const ssize_t n = copy_file_range(in.Handle(), nullptr, out.Handle(), nullptr, chunk, 0);
        if (n > 0) {
            copied += n;
            continue;
        }
        if (n == 0)
            return copied > 0; // nothing at all: some file systems show no size
        if (errno == EINTR)
            continue;
        if (RangeCopyUnsupported(errno))
            return false;
        Raise(msgErrorWriting, target, errno);
    }
    return true;
}

void ReadWriteCopy(TExtFileStream &in, TExtFileStream &out, int64_t bufferSize,
                   const QString &source, const QString &target)
{
    const auto buffer = std::make_unique<char[]>(size_t(bufferSize));
    int64_t n = 0;
    do {
        if (const int r = in.Read(buffer.get(), bufferSize, n); r != 0)
            Raise(msgErrorReading, source, r);
        int64_t m = 0;
        if (const int w = out.Write(buffer.get(), n, m); w != 0)
            Raise(msgErrorWriting, target, w);
        if (m < n)
            Raise(msgErrorWriting, target, ENOSPC);
    } while (n == bufferSize);
}

// Opens the source and reads what it is; a missing source, a folder and
// anything else that is no regular file are "not found".
std::unique_ptr<TExtFileStream> OpenSource(const QString &source, TFileStat &st)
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
    return in;
}

bool IsSameFile(const QString &target, const TFileStat &source)
{
    TFileStat st;
    return StatPath(target, true, st) == 0 && st.SameFileAs(source);
}

} // namespace

TCopyOutcome CopyFileWithTime(const QString &source, const QString &target,
                              const TCopyFileOptions &options)
{
    if (source == target)
        return TCopyOutcome::SameFile;
    if (target.isEmpty())
        Raise(msgFileNotFound, source, ENOENT);
    TFileStat src;
    const auto in = OpenSource(source, src);
    if (IsSameFile(target, src))
        return TCopyOutcome::SameFile;
    const mode_t mode = options.Attributes >= 0 ? mode_t(options.Attributes) : src.Mode;

    TempTarget temp(target);
    TExtFileStream &out = temp.Stream();
    if (src.Size == 0 || !RangeCopy(*in, out, src.Size, target))
        ReadWriteCopy(*in, out, options.BufferSize, source, target);
    // Time (to the nanosecond, as the source has it) and permission bits go
    // on through the handle, as the last steps before the temporary file
    // takes the target's place.
    if (const int err = SetFileLastWriteTime(out.Handle(), src.MTime, true); err != 0)
        Raise(msgErrorTimestamps, target, err);
    if (const int err = SetPermissionsFd(out.Handle(), mode); err != 0)
        Raise(msgErrorAttributes, target, err);
    return temp.Commit(options.KeepExistingTarget) ? TCopyOutcome::Copied
                                                   : TCopyOutcome::TargetExists;
}

bool CopyFileWithTime(const QString &source, const QString &target, int attributes,
                      int64_t bufferSize)
{
    TCopyFileOptions options;
    options.Attributes = attributes;
    options.BufferSize = bufferSize;
    return CopyFileWithTime(source, target, options) == TCopyOutcome::Copied;
}
