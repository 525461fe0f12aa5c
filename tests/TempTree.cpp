/*
 * Builds files, folders and links below a temporary root and reads their state back for tests. The
 * making methods turn a relative path into a full one with Path and return it, and the static
 * readers take such full paths. A failed open or link shows as a gtest failure, while the readers
 * return a fallback value. The destructor removes the tree with its own nftw walks.
 */
#include "TempTree.h"

#include "platform/PathCodec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TempTree::TempTree()
{
    // Automatic removal is off because the destructor deletes the tree by its bytes.
    EXPECT_TRUE(FDir.isValid());
    FDir.setAutoRemove(false);
}

namespace
{
int RemoveEntry(const char *path, const struct stat *, int kind, struct FTW *)
{
    // With FTW_DEPTH a folder comes as FTW_DP after its contents, so rmdir finds it empty. A
    // nonzero result ends the walk, which tells the destructor that the pass failed.
    return kind == FTW_DP ? rmdir(path) : unlink(path);
}

int OpenUpFolder(const char *path, const struct stat *, int kind, struct FTW *)
{
    // FTW_DNR is a folder that could not be read. Removing entries needs write and search
    // permission on their folder, hence 0700.
    if (kind == FTW_D || kind == FTW_DNR)
        chmod(path, 0700);
    return 0;
}
} // namespace

// Every entry goes, of any kind (FIFOs, sockets and links to devices too),
// by its bytes; links are removed, never followed. Folders a test made
// unreadable or read-only are opened up first where the first pass failed
// (a user other than root is held to the modes).
TempTree::~TempTree()
{
    if (!FDir.isValid())
        return;
    const QByteArray root = EncodePath(FDir.path());
    if (nftw(root.constData(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) == 0)
        return;
    nftw(root.constData(), OpenUpFolder, 16, FTW_PHYS);
    nftw(root.constData(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

QString TempTree::Path(const QString &relative) const
{
    return relative.isEmpty() ? FDir.path() : FDir.path() + u'/' + relative;
}

QString TempTree::MakeFile(const QString &relative, const QByteArray &content, int64_t mtime)
{
    QString path = Path(relative);
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
    file.close();
    // Set only after close, since writing out buffered data would change the time again.
    if (mtime != 0)
        SetMTime(path, mtime);
    return path;
}

QString TempTree::MakeDataFile(const QString &relative, int64_t size)
{
    QString path = MakeFile(relative);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    const QByteArray block(1 << 20, 'd');
    // The last write is cut to what is left: 1500000 bytes go out as 1048576 and then 451424.
    for (int64_t left = size; left > 0; left -= block.size())
        file.write(block.constData(), std::min<int64_t>(left, block.size()));
    return path;
}

QString TempTree::MakeFolder(const QString &relative)
{
    QString path = Path(relative);
    QDir().mkpath(path);
    return path;
}

QString TempTree::MakeLink(const QString &relative, const QString &target)
{
    QString path = Path(relative);
    QDir().mkpath(path.section(u'/', 0, -2));
    // The target is stored as given and need not exist; a relative one is resolved from the link's
    // own folder.
    EXPECT_EQ(symlink(EncodePath(target).constData(), EncodePath(path).constData()), 0);
    return path;
}

QByteArray TempTree::Read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

int64_t TempTree::MTime(const QString &path)
{
    struct stat st {
    };
    // Follows links, so a dangling link gives -1 like a missing file.
    if (stat(EncodePath(path).constData(), &st) != 0)
        return -1;
    return st.st_mtim.tv_sec;
}

void TempTree::SetMTime(const QString &path, int64_t seconds, long nanoseconds)
{
    // UTIME_OMIT leaves the access time as it is. Unlike MTime, this acts on a link itself.
    struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(seconds), nanoseconds}};
    EXPECT_EQ(utimensat(AT_FDCWD, EncodePath(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

unsigned TempTree::Mode(const QString &path)
{
    struct stat st {
    };
    // A result of 0 can also mean an existing entry with no permission bits.
    if (stat(EncodePath(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

QStringList TempTree::Names(const QString &folder)
{
    // QDir::System brings in dangling links, FIFOs and sockets, which would otherwise be left out.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

bool RunningAsRoot()
{
    return geteuid() == 0;
}

QStringList TempTree::Snapshot(const QString &root)
{
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // For root "/tmp/t", the file "/tmp/t/a/b" with mode 0644 begins its line with "/a/b 644".
        // Links to folders are listed but not entered, and a link shows its target's mode.
        QString line = path.mid(root.size()) + u' ' + QString::number(TempTree::Mode(path), 8);
        if (info.isFile())
            line += u' ' + QString::number(TempTree::MTime(path)) + u' ' +
                    QString::fromLatin1(
                        QCryptographicHash::hash(TempTree::Read(path), QCryptographicHash::Md5)
                            .toHex());
        lines << line;
    }
    lines.sort();
    return lines;
}
