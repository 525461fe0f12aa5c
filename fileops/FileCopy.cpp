#include "fileops/FileCopy.h"

#include "fileops/FileTimes.h"
#include "fileops/PendingTempFile.h"
#include "platform/FileSystem.h"
#include "platform/Translation.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <random>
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

const QString TempPrefix = QStringLiteral(".tessary-");
constexpr int TempRandomLength = 8;
constexpr char TempAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

[[noreturn]] void Raise(const char *msg, const QString &path, int code)
{
    throw ECopyError::CreateResFmt(msg, path, code);
}

QString RandomTempName()
{
    static std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, int(sizeof TempAlphabet) - 2);
    QString name = TempPrefix;
    for (int i = 0; i < TempRandomLength; ++i)
        name += QChar(TempAlphabet[pick(random)]);
    return name;
}

// Unnamed files need /proc to be linked into place.
bool CanLinkUnnamedFiles()
{
    static const bool procMounted = access("/proc/self/fd", X_OK) == 0;
    return procMounted;
}

// The copy's file beside the target, which takes the target's name only
// when it is complete. Where the file system allows, it has no name at all
// until then (so a crash leaves nothing behind); otherwise it carries a
// temporary name, which is removed again unless committed.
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

    // Closes the file and gives it the target's name, replacing a target
    // that exists.
    void Commit()
    {
        if (FPath.isEmpty()) {
            const int err = LinkUnnamedAs(FTarget);
            if (err == 0) {
                FCommitted = true;
                if (const int closeErr = FStream->Close(); closeErr != 0) {
                    DeleteFilePath(FTarget);
                    Raise(msgErrorWriting, FTarget, closeErr);
                }
                return;
            }
            if (err != EEXIST)
                Raise(msgErrorCreating, FTarget, err);
            LinkUnnamedAsTempName();
        }
        if (const int err = FStream->Close(); err != 0)
            Raise(msgErrorWriting, FTarget, err);
        if (const int err = RenamePath(FPath, FTarget); err != 0)
            Raise(msgErrorCreating, FTarget, err);
        FCommitted = true;
        ClearPendingTempFile();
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
        return true;
    }

    void CreateNamed()
    {
        for (int attempt = 0;; ++attempt) {
            FPath = FFolder + RandomTempName();
            SetPendingTempFile(FPath);
            try {
                FStream =
                    std::make_unique<TExtFileStream>(FPath, fmCreate | fmCreateExclusive, 0600);
                return;
            } catch (const EExtFileStreamError &e) {
                ClearPendingTempFile();
                if (e.ErrorCode != EEXIST || attempt == 100)
                    Raise(msgErrorCreating, FTarget, e.ErrorCode);
            }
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
            const QString path = FFolder + RandomTempName();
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

bool CopyFileWithTime(const QString &source, const QString &target, int attributes,
                      int64_t bufferSize)
{
    if (source == target)
        return false;
    if (target.isEmpty())
        Raise(msgFileNotFound, source, ENOENT);
    TFileStat src;
    const auto in = OpenSource(source, src);
    if (IsSameFile(target, src))
        return false;
    const FILETIME lastWrite = TimeSpecToFileTime(src.MTime);
    const mode_t mode = attributes >= 0 ? mode_t(attributes) : src.Mode;

    TempTarget temp(target);
    TExtFileStream &out = temp.Stream();
    if (src.Size == 0 || !RangeCopy(*in, out, src.Size, target))
        ReadWriteCopy(*in, out, bufferSize, source, target);
    // Time and permission bits go on through the handle, as the last steps
    // before the temporary file takes the target's place.
    if (const int err = SetFileLastWriteTime(out.Handle(), lastWrite, true); err != 0)
        Raise(msgErrorTimestamps, target, err);
    if (const int err = SetPermissionsFd(out.Handle(), mode); err != 0)
        Raise(msgErrorAttributes, target, err);
    temp.Commit();
    return true;
}

bool IsCopyTempName(const QString &name)
{
    if (name.size() != TempPrefix.size() + TempRandomLength || !name.startsWith(TempPrefix))
        return false;
    for (qsizetype i = TempPrefix.size(); i < name.size(); ++i)
        if (name[i].unicode() > 127 || !isalnum(name[i].unicode()))
            return false;
    return true;
}
