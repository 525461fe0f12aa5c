#include "fileops/FileCopy.h"

#include "fileops/FileTimes.h"
#include "fileops/PendingTempFile.h"
#include "platform/FileSystem.h"
#include "platform/Translation.h"

#include <cctype>
#include <cerrno>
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

// The temporary file beside the target; removed again unless committed.
class TempTarget
{
public:
    explicit TempTarget(const QString &target) : FTarget(target)
    {
        const QString folder = target.left(target.lastIndexOf(PathDelim) + 1);
        for (int attempt = 0;; ++attempt) {
            FPath = folder + RandomTempName();
            SetPendingTempFile(FPath);
            try {
                FStream =
                    std::make_unique<TExtFileStream>(FPath, fmCreate | fmCreateExclusive, 0600);
                return;
            } catch (const EExtFileStreamError &e) {
                ClearPendingTempFile();
                if (e.ErrorCode != EEXIST || attempt == 100)
                    Raise(msgErrorCreating, target, e.ErrorCode);
            }
        }
    }
    ~TempTarget()
    {
        if (FCommitted)
            return;
        FStream.reset();
        DeleteFilePath(FPath);
        ClearPendingTempFile();
    }
    TempTarget(const TempTarget &) = delete;
    TempTarget &operator=(const TempTarget &) = delete;

    TExtFileStream &Stream() { return *FStream; }
    const QString &Path() const { return FPath; }

    void Commit()
    {
        if (const int err = RenamePath(FPath, FTarget); err != 0)
            Raise(msgErrorCreating, FTarget, err);
        FCommitted = true;
        ClearPendingTempFile();
    }

private:
    QString FTarget;
    QString FPath;
    std::unique_ptr<TExtFileStream> FStream;
    bool FCommitted = false;
};

bool RangeCopyUnsupported(int err)
{
    return err == EXDEV || err == ENOSYS || err == EOPNOTSUPP || err == EINVAL;
}

// Moves the data inside the kernel; false when the read/write loop has to
// take over (or go on) from the current file positions.
bool RangeCopy(TExtFileStream &in, TExtFileStream &out, const QString &target)
{
    constexpr size_t chunk = size_t(1) << 30;
    bool copiedAny = false;
    for (;;) {
        const ssize_t n = copy_file_range(in.Handle(), nullptr, out.Handle(), nullptr, chunk, 0);
        if (n > 0) {
            copiedAny = true;
            continue;
        }
        if (n == 0)
            return copiedAny; // nothing at all: some file systems show no size
        if (errno == EINTR)
            continue;
        if (RangeCopyUnsupported(errno))
            return false;
        Raise(msgErrorWriting, target, errno);
    }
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

std::unique_ptr<TExtFileStream> OpenSource(const QString &source)
{
    try {
        return std::make_unique<TExtFileStream>(source, fmOpenRead | fmShareDenyNone);
    } catch (const EExtFileStreamError &e) {
        Raise(msgErrorOpening, source, e.ErrorCode);
    }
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
    TFileStat src;
    if (target.isEmpty() || StatPath(source, true, src) != 0 || !src.IsRegular())
        Raise(msgFileNotFound, source, ENOENT);
    if (IsSameFile(target, src))
        return false;
    const FILETIME lastWrite = TimeSpecToFileTime(src.MTime);
    const mode_t mode = attributes >= 0 ? mode_t(attributes) : src.Mode;

    const auto in = OpenSource(source);
    TempTarget temp(target);
    if (src.Size == 0 || !RangeCopy(*in, temp.Stream(), target))
        ReadWriteCopy(*in, temp.Stream(), bufferSize, source, target);
    if (const int err = temp.Stream().Close(); err != 0)
        Raise(msgErrorWriting, target, err);
    if (const int err = SetFileLastWriteTime(temp.Path(), lastWrite, true); err != 0)
        Raise(msgErrorTimestamps, target, err);
    if (const int err = SetPermissions(temp.Path(), mode); err != 0)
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
