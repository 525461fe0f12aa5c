/*
 * Wraps the Linux file calls for QString paths, encoding each path for the kernel and handing
 * failures back as errno values where the result is a status. File information comes through
 * StatAt, which fills a TFileStat that AttributesOf then turns into attribute bits.
 * ForceDirectories builds on MakeOneFolder, and both time setters share TTimePair. The only state
 * kept between calls is the replaceable permission call.
 */
#include "platform/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

bool TFileStat::IsDir() const
{
    return S_ISDIR(Mode);
}

bool TFileStat::IsRegular() const
{
    return S_ISREG(Mode);
}

// Nanoseconds count too, so a rewrite within the same second shows where the file system records
// them.
bool TFileStat::UnchangedFrom(const TFileStat &other) const
{
    return SameFileAs(other) && Size == other.Size && MTime.Sec == other.MTime.Sec &&
           MTime.NSec == other.MTime.NSec;
}

TimeSpec CreationTimeOf(bool hasBirthTime, TimeSpec birthTime, TimeSpec mtime)
{
    const bool zero = birthTime.Sec == 0 && birthTime.NSec == 0;
    return hasBirthTime && !zero ? birthTime : mtime;
}

namespace
{
template <class Text, class Delim> Text Joined(const Text &dir, const Text &name, Delim delim)
{
    if (name.isEmpty())
        return dir;
    if (dir.isEmpty())
        return name;
    return dir.endsWith(delim) ? dir + name : dir + delim + name;
}
} // namespace

QString JoinPath(const QString &dir, const QString &name)
{
    return Joined(dir, name, PathDelim);
}

QByteArray JoinPath(const QByteArray &dir, const QByteArray &name)
{
    return Joined(dir, name, '/');
}

QString AbsolutePath(const QString &path)
{
    if (path.startsWith(PathDelim))
        return path;
    // Given a null buffer, getcwd allocates one with malloc, hence free as the deleter. If it
    // fails, the relative path is returned as it came.
    std::unique_ptr<char, decltype(&free)> cwd(getcwd(nullptr, 0), &free);
    if (!cwd)
        return path;
    return JoinPath(DecodePath(QByteArray(cwd.get())), path);
}

static TimeSpec ToTimeSpec(const struct statx_timestamp &ts)
{
    return {ts.tv_sec, static_cast<int32_t>(ts.tv_nsec)};
}

// Leaves IsLink alone on purpose of its caller: StatAt sets it for the link and then fills the
// same record again from the target.
static void FillFromStatx(const struct statx &sx, TFileStat &st)
{
    st.Mode = sx.stx_mode;
    st.Dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.Ino = sx.stx_ino;
    st.Nlink = sx.stx_nlink;
    st.Uid = sx.stx_uid;
    st.Gid = sx.stx_gid;
    st.Size = static_cast<int64_t>(sx.stx_size);
    // The returned mask tells whether the count was supplied; -1 keeps "unknown" apart from a true
    // 0, as an empty file may have.
    st.Blocks = (sx.stx_mask & STATX_BLOCKS) != 0 ? static_cast<int64_t>(sx.stx_blocks) : -1;
    st.MTime = ToTimeSpec(sx.stx_mtime);
    st.ATime = ToTimeSpec(sx.stx_atime);
    // Uses st.MTime as the fallback, so it must come after that assignment.
    st.BirthTime =
        CreationTimeOf((sx.stx_mask & STATX_BTIME) != 0, ToTimeSpec(sx.stx_btime), st.MTime);
}

// Examines the entry itself first and its target only for a link, which is how IsLink survives
// following. If the first call fails, st keeps its old contents.
int StatAt(int dirFd, const char *name, bool followLink, TFileStat &st)
{
    constexpr unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
    struct statx sx {
    };
    // An empty name makes the call describe dirFd itself.
    const int flags = AT_SYMLINK_NOFOLLOW | (*name ? 0 : AT_EMPTY_PATH);
    if (statx(dirFd, name, flags, mask, &sx) != 0)
        return errno;
    st = TFileStat{};
    FillFromStatx(sx, st);
    if (!S_ISLNK(sx.stx_mode))
        return 0;
    st.IsLink = true;
    if (!followLink)
        return 0;
    struct statx target {
    };
    // A link whose target cannot be read is taken as the link itself.
    if (statx(dirFd, name, 0, mask, &target) == 0)
        FillFromStatx(target, st);
    return 0;
}

int StatPath(const QString &path, bool followLink, TFileStat &st)
{
    return StatAt(AT_FDCWD, EncodePath(path).constData(), followLink, st);
}

// For a followed link the mode is the target's, so a link to a folder gets faDirectory and
// faSymLink together, 0x410. A dangling link gets neither faDirectory nor faArchive.
uint32_t AttributesOf(const QString &name, const TFileStat &st)
{
    uint32_t attr = 0;
    if (S_ISDIR(st.Mode))
        attr |= faDirectory;
    else if (S_ISREG(st.Mode))
        attr |= faArchive;
    if (!(st.Mode & S_IWUSR))
        attr |= faReadOnly;
    if (name.startsWith(u'.'))
        attr |= faHidden;
    if (st.IsLink)
        attr |= faSymLink;
    return attr;
}

// Every failure of stat reads as false, so a folder behind a parent that may not be entered looks
// absent.
bool DirectoryExists(const QString &path)
{
    struct stat st {
    };
    return stat(EncodePath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

static int MakeOneFolder(const QByteArray &path)
{
    if (mkdir(path.constData(), 0777) == 0)
        return 0;
    // Saved at once, because the stat below can overwrite errno. A folder that already exists,
    // even through a link, counts as success; a file in its place gives ENOTDIR.
    const int err = errno;
    struct stat st {
    };
    if (err == EEXIST && stat(path.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    return err;
}

int CheckFolderWritable(const QString &folder)
{
    // The kernel's own answer for the effective user: it knows about root,
    // read-only mounts and immutable folders, and creates nothing.
    if (faccessat(AT_FDCWD, EncodePath(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return 0;
    return errno;
}

int ForceDirectories(const QString &path)
{
    if (path.isEmpty())
        return ENOENT;
    const QByteArray full = EncodePath(path);
    if (MakeOneFolder(full) == 0)
        return 0;
    // Create the parents from the top down, then the folder itself. A parent
    // refused with EACCES may exist already; if not, that refusal is the cause.
    int denied = 0;
    // Starting at 1 passes over a leading slash, which would otherwise yield an empty path. For
    // "/a/b" the loop makes "/a", and the call after it makes "/a/b".
    for (qsizetype i = 1; i < full.size(); ++i) {
        if (full[i] != '/')
            continue;
        const int err = MakeOneFolder(full.left(i));
        if (err == EACCES)
            denied = err;
        else if (err != 0)
            return err;
    }
    const int err = MakeOneFolder(full);
    return err == ENOENT && denied != 0 ? denied : err;
}

int DeleteFilePath(const QString &path)
{
    return unlink(EncodePath(path).constData()) == 0 ? 0 : errno;
}

int RemoveFolder(const QString &path)
{
    return rmdir(EncodePath(path).constData()) == 0 ? 0 : errno;
}

// A write may take fewer bytes than offered: if 4 of 10 go out, the next call starts at offset 4
// with 6 left. After an error, the bytes already written stay in the file.
int WriteAll(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // Without this exit a write that takes nothing would repeat forever.
        if (n == 0)
            return ENOSPC;
        done += n;
    }
    return 0;
}

namespace
{
// Atomic, so replacing the pointer does not race with a thread that is loading it.
std::atomic<TSetPermissionsCall> SetPermissionsCall = fchmod;
} // namespace

TSetPermissionsCall ReplaceSetPermissionsCall(TSetPermissionsCall call)
{
    return SetPermissionsCall.exchange(call);
}

int SetPermissionsFd(int fd, mode_t mode)
{
    // The mask drops the file type, so a whole st_mode value can be passed: 0100644 becomes 0644.
    // The setuid, setgid and sticky bits stay.
    return SetPermissionsCall.load()(fd, mode & 07777) == 0 ? 0 : errno;
}

namespace
{
// Holds the times in the order futimens and utimensat expect, access first. As a temporary it
// lives until the full expression ends, long enough for the call.
struct TTimePair {
    struct timespec Times[2];
    TTimePair(TimeSpec atime, TimeSpec mtime)
        : Times{{static_cast<time_t>(atime.Sec), atime.NSec},
                {static_cast<time_t>(mtime.Sec), mtime.NSec}}
    {
    }
};
} // namespace

int SetFileTimesFd(int fd, TimeSpec atime, TimeSpec mtime)
{
    return futimens(fd, TTimePair(atime, mtime).Times) == 0 ? 0 : errno;
}

int SetFileTimesAt(int dirFd, const char *name, TimeSpec atime, TimeSpec mtime)
{
    return utimensat(dirFd, name, TTimePair(atime, mtime).Times, AT_SYMLINK_NOFOLLOW) == 0 ? 0
                                                                                           : errno;
}

int64_t UtcOffsetNow()
{
    const time_t now = time(nullptr);
    struct tm local {
    };
    localtime_r(&now, &local);
    // Seconds east of UTC, daylight saving included: 7200 at two hours ahead, negative to the
    // west.
    return local.tm_gmtoff;
}
