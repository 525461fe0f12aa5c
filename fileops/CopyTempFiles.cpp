/*
 * Makes and recognises the names of a copy's temporary files, removes those left over, and moves a
 * file to a free name without replacing another. A lock on the open file ties the parts together:
 * LockCopyTempFile takes it, and the removal spares a file on which it is held. The move tries an
 * atomic rename first, then a hard link, then a check followed by a plain rename.
 */
#include "fileops/CopyTempFiles.h"

#include "fileops/PathUtils.h"
#include "platform/FileSystem.h"
#include "platform/FolderHandle.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr char TempPrefixBytes[] = ".tessary-";
const QString TempPrefix = QString::fromLatin1(TempPrefixBytes);
constexpr int TempRandomLength = 8;
// The array's size counts its closing zero, hence the minus one: 9 + 8 = 17 characters.
constexpr qsizetype TempNameLength = qsizetype(sizeof TempPrefixBytes - 1) + TempRandomLength;
constexpr char TempAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::vector<QByteArray> TempNamesIn(const TFolderHandle &folder)
{
    // Collected first, so that nothing is deleted while the folder is still being listed.
    std::vector<QByteArray> names;
    folder.ForEachName([&](const char *name) {
        if (IsCopyTempName(QByteArrayView(name)))
            names.emplace_back(name);
    });
    return names;
}

// True when Name was a regular file that nobody held and is gone now. The
// lock is taken on what the name leads to, and the name is removed only
// while it still leads there.
bool RemoveUnheld(int dirFd, const QByteArray &name)
{
    // A link fails to open here, and a FIFO cannot block the call.
    const int fd = openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat held {
    };
    struct stat named {
    };
    // The name is looked up again only once the lock is held, because it may have passed to
    // another file since the open; device and inode must both agree.
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        removed = unlinkat(dirFd, name.constData(), 0) == 0;
    close(fd);
    return removed;
}

bool NoAtomicRename(int err)
{
    return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP;
}

bool NoHardLinks(int err)
{
    return err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK;
}

} // namespace

bool IsCopyTempName(const QString &name)
{
    // A character outside Latin-1 becomes "?", which the form has nowhere.
    return name.size() == TempNameLength && IsCopyTempName(QByteArrayView(name.toLatin1()));
}

// The zero byte is refused separately, since strchr would find it at the alphabet's end.
bool IsCopyTempName(QByteArrayView name)
{
    const QByteArrayView prefix = TempPrefixBytes;
    if (name.size() != TempNameLength || !name.startsWith(prefix))
        return false;
    // ASCII letters and digits only, whatever the locale takes for letters.
    for (qsizetype i = prefix.size(); i < name.size(); ++i)
        if (name[i] == '\0' || !std::strchr(TempAlphabet, name[i]))
            return false;
    return true;
}

QString RandomCopyTempName()
{
    static std::mt19937_64 random{std::random_device{}()};
    // Both bounds are inclusive: 62 characters and the closing zero make 63, so the last index is
    // 61.
    std::uniform_int_distribution<int> pick(0, int(sizeof TempAlphabet) - 2);
    QString name = TempPrefix;
    for (int i = 0; i < TempRandomLength; ++i)
        name += QChar(TempAlphabet[pick(random)]);
    return name;
}

// Never waits: a lock held elsewhere comes back as an error code. The lock lasts only while the
// open file does, so the descriptor must stay open.
int LockCopyTempFile(int fd)
{
    return flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

QStringList RemoveLeftoverTempFiles(const QString &folder)
{
    TFolderHandle handle;
    if (handle.Open(IncludeTrailingPathDelimiter(folder)) != 0)
        return {};
    return RemoveLeftoverTempFiles(handle, TempNamesIn(handle));
}

// The form is checked again because the names come from the caller; a name that is gone or held is
// passed over.
QStringList RemoveLeftoverTempFiles(const TFolderHandle &folder,
                                    const std::vector<QByteArray> &names)
{
    QStringList removed;
    for (const QByteArray &name : names)
        if (IsCopyTempName(QByteArrayView(name)) && RemoveUnheld(folder.Fd(), name))
            removed << folder.PathOf(DecodePath(name));
    return removed;
}

int RenameNoReplaceAt(int dirFd, const QByteArray &from, const QByteArray &to)
{
    if (renameat2(dirFd, from.constData(), dirFd, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int err = errno;
    return NoAtomicRename(err) ? MoveByLinkAt(dirFd, from, to) : err;
}

int MoveByLinkAt(int dirFd, const QByteArray &from, const QByteArray &to)
{
    // A link is never made over an existing name, so a taken target gives EEXIST and the source
    // stays.
    if (linkat(dirFd, from.constData(), dirFd, to.constData(), 0) == 0) {
        unlinkat(dirFd, from.constData(), 0); // should this fail, a later run removes the name
        return 0;
    }
    const int err = errno;
    if (!NoHardLinks(err))
        return err;
    struct stat st {
    };
    // Links are not followed, so even a dangling one counts as a taken name.
    if (fstatat(dirFd, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return renameat(dirFd, from.constData(), dirFd, to.constData()) == 0 ? 0 : errno;
}
