/*
 * Finds the mount a path lies on by matching the path's text against the mount table, and derives
 * from the mount's type and options what its file system can store. FileSystemTraitsOf resolves
 * links first, then hands the entry from MountOf to TraitsOfType. DirectoryExistsWithin uses such
 * an entry to decide whether a look may block; on a network type the look runs on its own thread
 * with a time limit. Threads share a replacement mount table and a set of mounts that have not
 * answered, each behind its own mutex.
 */
#include "platform/Mounts.h"

#include "platform/FileSystem.h"
#include "platform/StorableNames.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace
{

// Mount points escape blanks, tabs, line breaks and backslashes as \ooo.
QByteArray UnescapeMountField(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash. "\040" is octal for 32, a blank; "\400"
        // would be 256, no byte, and so stays as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && code < 256) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool Covers(const QString &mountPoint, const QString &path)
{
    if (mountPoint == u"/")
        return true;
    // The delimiter check keeps "/mnt/a" from covering "/mnt/ab". Equality is tested first, so a
    // path that passes startsWith is longer than the mount point and the index is in range.
    return path == mountPoint ||
           (path.startsWith(mountPoint) && path.at(mountPoint.size()) == PathDelim);
}

} // namespace

// The longest covering mount point wins: for "/mnt/usb/x", "/mnt/usb" beats "/". The path is made
// absolute and cleaned as text, with links left unresolved; when no line covers it the entry stays
// empty.
TMountEntry MountOf(const QString &path, const QByteArray &mountInfo)
{
    const QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    TMountEntry best;
    for (const QByteArray &line : mountInfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields before the "-" varies, so the type and the options are
        // counted from it: type one after, options three after. The mount point has the fixed
        // index 4, hence a dash below 5 marks a malformed line.
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 5 || dash < 5 || dash + 1 >= fields.size())
            continue;
        const QString mountPoint = DecodePath(UnescapeMountField(fields[4]));
        // A later mount on the same point hides the earlier one.
        if (Covers(mountPoint, clean) && mountPoint.size() >= best.MountPoint.size())
            best = {mountPoint, QString::fromUtf8(fields[dash + 1]),
                    dash + 3 < fields.size() ? QString::fromUtf8(fields[dash + 3]) : QString()};
    }
    return best;
}

namespace
{
std::mutex ReplacedTableLock;
QByteArray ReplacedTable;
} // namespace

// A table that is not empty takes the place of the system's for the one-argument MountOf; an empty
// one brings the system's back.
void ReplaceMountTable(const QByteArray &table)
{
    const std::lock_guard lock(ReplacedTableLock);
    ReplacedTable = table;
}

TMountEntry MountOf(const QString &path)
{
    {
        // Held while the replaced table is parsed. The two-argument MountOf must not take this
        // lock, since std::mutex is not recursive.
        const std::lock_guard lock(ReplacedTableLock);
        if (!ReplacedTable.isEmpty())
            return MountOf(path, ReplacedTable);
    }
    // Read anew on each call, so mounts made or removed meanwhile are seen.
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    return MountOf(path, table.readAll());
}

namespace
{
constexpr int64_t NsPerSecond = 1'000'000'000;

TFileSystemTraits WindowsTraits(const char *name, int64_t granularityNs)
{
    TFileSystemTraits traits;
    traits.Name = QString::fromLatin1(name);
    traits.KeepsPermissions = false;
    traits.RestrictedNames = true;
    traits.TimeGranularityNs = granularityNs;
    return traits;
}

// An SMB share of a server with the Unix extensions keeps modes and names as a Linux disk.
bool HasUnixExtensions(const QString &options)
{
    // Whole options are compared, as a substring search for "unix" would also hit "nounix".
    // "nounix" wins when both are listed.
    const QStringList list = options.split(u',');
    return !list.contains(QStringLiteral("nounix")) &&
           (list.contains(QStringLiteral("unix")) || list.contains(QStringLiteral("posix")));
}
} // namespace

TFileSystemTraits TraitsOfType(const QString &type, const QString &options)
{
    if (type == u"vfat" || type == u"msdos" || type == u"fat" || type == u"fuse.fusefat") {
        TFileSystemTraits fat = WindowsTraits("FAT", 2 * NsPerSecond);
        // 4294967295 bytes, one less than 4 GiB: the size has to fit in 32 bits.
        fat.MaxFileSize = (int64_t(1) << 32) - 1;
        return fat;
    }
    if (type == u"exfat")
        return WindowsTraits("exFAT", 10'000'000);
    if (type == u"ntfs" || type == u"ntfs3")
        return WindowsTraits("NTFS", 100);
    // The FUSE drivers of block devices: ntfs-3g and exfat-fuse, which keeps whole seconds.
    if (type == u"fuseblk" || type == u"fuse.exfat" || type == u"fuse.ntfs-3g")
        return WindowsTraits(type == u"fuse.exfat" ? "exFAT" : "NTFS/exFAT", NsPerSecond);
    if ((type == u"cifs" || type == u"smb3") && !HasUnixExtensions(options))
        return WindowsTraits("SMB", 100);
    // Types not matched above, the empty type of an unknown mount included, and SMB with Unix
    // extensions get the default traits.
    TFileSystemTraits traits;
    traits.GainsByReserving = type == u"ext4" || type == u"ext3" || type == u"ext2";
    return traits;
}

TFileSystemTraits FileSystemTraitsOf(const QString &path)
{
    // A folder not made yet lies on the file system of its parent.
    QString real;
    // Climbs until realpath succeeds: for a missing "/a/b/new" it tries "/a/b", then "/a", and
    // ends at "/" at the latest. Resolving comes before MountOf because a link may lead to another
    // mount than its own text suggests.
    for (QString at = QDir::cleanPath(QDir::current().absoluteFilePath(path)); real.isEmpty();
         at = QDir::cleanPath(at + QStringLiteral("/.."))) {
        if (char *resolved = realpath(EncodePath(at).constData(), nullptr)) {
            real = DecodePath(QByteArray(resolved));
            // realpath allocated the buffer with malloc, as it was given none.
            free(resolved);
        } else if (at == u"/") {
            real = at;
        }
    }
    const TMountEntry mount = MountOf(real);
    return TraitsOfType(mount.Type, mount.Options);
}

bool KeepsInodeNumbers(const QString &type)
{
    static const QSet<QString> kept = {"ext2", "ext3",     "ext4", "xfs", "btrfs", "f2fs",
                                       "jfs",  "reiserfs", "zfs",  "nfs", "nfs4",  "tmpfs"};
    return kept.contains(type);
}

bool IsNetworkFileSystemType(const QString &type)
{
    static const QSet<QString> network = {"nfs",
                                          "nfs4",
                                          "cifs",
                                          "smb3",
                                          "smbfs",
                                          "ncpfs",
                                          "afs",
                                          "9p",
                                          "ceph",
                                          "glusterfs",
                                          "lustre",
                                          "davfs",
                                          "coda",
                                          "ocfs2",
                                          "gfs2",
                                          "fuse.sshfs",
                                          "fuse.rclone",
                                          "fuse.s3fs",
                                          "fuse.davfs2",
                                          "fuse.curlftpfs",
                                          "fuse.gvfsd-fuse",
                                          "fuse.glusterfs",
                                          "fuse.ceph-fuse"};
    // DirectoryExistsWithin looks into a type not listed here directly, without a time limit.
    return network.contains(type);
}

QString NetworkMountsFolder()
{
    const QString gvfs = QStringLiteral("/run/user/%1/gvfs").arg(getuid());
    return DirectoryExists(gvfs) ? gvfs : QStringLiteral("/mnt");
}

namespace
{

// Network mounts whose last look has not come back yet: further looks into
// them give up at once instead of waiting again. Never destroyed, as the
// looks that still wait may end after the program's static objects.
struct THungMounts {
    std::mutex Lock;
    QSet<QString> MountPoints;
};

THungMounts &HungMounts()
{
    static auto *hung = new THungMounts;
    return *hung;
}

bool IsHung(const QString &mountPoint)
{
    const std::lock_guard<std::mutex> guard(HungMounts().Lock);
    return HungMounts().MountPoints.contains(mountPoint);
}

void SetHung(const QString &mountPoint, bool hung)
{
    const std::lock_guard<std::mutex> guard(HungMounts().Lock);
    if (hung)
        HungMounts().MountPoints.insert(mountPoint);
    else
        HungMounts().MountPoints.remove(mountPoint);
}

} // namespace

bool DirectoryExistsWithin(const QString &path, int timeoutMs)
{
    const TMountEntry mount = MountOf(path);
    if (!IsNetworkFileSystemType(mount.Type))
        return DirectoryExists(path);
    if (IsHung(mount.MountPoint))
        return false;
    // The look runs on a thread of its own that may wait for the server long
    // after this call has given up; it shares only this state.
    struct Answer {
        std::mutex Lock;
        std::condition_variable Done;
        bool Ready = false;
        bool GaveUp = false;
        bool IsDir = false;
    };
    // Shared ownership keeps the state alive for whichever side ends last; the thread takes copies
    // of the path and mount point for the same reason.
    auto answer = std::make_shared<Answer>();
    const QString mountPoint = mount.MountPoint;
    std::thread([answer, path, mountPoint] {
        // Done before taking the lock; otherwise the caller could not wake from its wait at the
        // timeout, as it must regain that lock.
        const bool isDir = DirectoryExists(path);
        const std::lock_guard<std::mutex> guard(answer->Lock);
        answer->Ready = true;
        answer->IsDir = isDir;
        // Ready and GaveUp change under the same lock, so either the caller sees the answer or
        // this thread sees that it gave up and clears the mark.
        if (answer->GaveUp)
            SetHung(mountPoint, false);
        answer->Done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guard(answer->Lock);
    // The predicate covers an answer that came before the wait began, and spurious wakeups.
    answer->Done.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                          [&] { return answer->Ready; });
    if (!answer->Ready) {
        answer->GaveUp = true;
        SetHung(mountPoint, true);
    }
    return answer->Ready && answer->IsDir;
}

QString TFileSystemTraits::NameFor(const QString &name) const
{
    return RestrictedNames ? StorableName(name) : name;
}
