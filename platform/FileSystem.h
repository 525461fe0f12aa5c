#pragma once
// The file-system services the file layer stands on. Every function that can
// fail returns 0 or an errno value and never throws.

#include "platform/PathCodec.h"

#include <QString>
#include <cstdint>
#include <sys/types.h>

inline constexpr QChar PathDelim = u'/';

// Dir and Name joined by exactly one delimiter; an empty part gives the other.
QString JoinPath(const QString &dir, const QString &name);
QByteArray JoinPath(const QByteArray &dir, const QByteArray &name);

// Attribute bits, with the meaning they have on Linux.
enum : uint32_t {
    faReadOnly = 0x01, // the owner may not write
    faHidden = 0x02,   // the name begins with "."
    faSysFile = 0x04,  // never set on Linux
    faDirectory = 0x10,
    faArchive = 0x20,  // a regular file
    faSymLink = 0x400, // the path itself is a symbolic link
};

inline constexpr uint32_t faAnyFile = 511;
inline constexpr uint32_t FilesOnlyAttributes = faReadOnly | faHidden | faSysFile | faArchive;

struct TimeSpec {
    int64_t Sec = 0;
    int32_t NSec = 0;
};

// What a path leads to. With links followed, a dangling link reports the link
// itself (IsLink true, IsDir false).
struct TFileStat {
    mode_t Mode = 0;
    dev_t Dev = 0;
    ino_t Ino = 0;
    int64_t Size = 0;
    TimeSpec MTime;
    TimeSpec ATime;
    TimeSpec BirthTime; // the modification time where the file system reports none (or 0)
    nlink_t Nlink = 0;
    uid_t Uid = 0;
    gid_t Gid = 0;
    int64_t Blocks = -1; // of 512 bytes, that hold its data; negative where unknown
    bool IsLink = false;

    bool IsDir() const;
    bool IsRegular() const;
    bool SameFileAs(const TFileStat &other) const { return Dev == other.Dev && Ino == other.Ino; }
    // The same file with the same size and modification time: unchanged, as
    // far as a copy can tell.
    bool UnchangedFrom(const TFileStat &other) const;
};

// The birth time when the file system reports one that is not zero (none, or
// zero, means it keeps none), else the modification time.
TimeSpec CreationTimeOf(bool hasBirthTime, TimeSpec birthTime, TimeSpec mtime);

// Path made absolute against the current folder; an absolute path stays as it is.
QString AbsolutePath(const QString &path);

// Reads the file information of Path; FollowLink reads what a link leads to.
int StatPath(const QString &path, bool followLink, TFileStat &st);
int StatAt(int dirFd, const char *name, bool followLink, TFileStat &st);

// Attributes of an entry named Name: what it leads to, plus faSymLink for a link.
uint32_t AttributesOf(const QString &name, const TFileStat &st);

// True when Path is a folder (links followed).
bool DirectoryExists(const QString &path);

// 0 when this process may create and remove files in Folder, else the errno
// value. Permission bits, a read-only mount and an immutable folder count;
// root is refused only where root, too, cannot write.
int CheckFolderWritable(const QString &folder);

// Creates Path with every missing parent folder; 0 when it exists afterwards.
int ForceDirectories(const QString &path);
int DeleteFilePath(const QString &path);
int RemoveFolder(const QString &path);

// Writes all of Bytes to Fd, going on after a signal and a short write: 0 or
// an errno value (ENOSPC where the device took nothing more).
int WriteAll(int fd, const QByteArray &bytes);

// Sets the permission bits: 0 or an errno value.
int SetPermissionsFd(int fd, mode_t mode);
// The call SetPermissionsFd makes (fchmod), which a test may replace to
// play a file system that refuses it; returns the call it replaced.
using TSetPermissionsCall = int (*)(int fd, mode_t mode);
TSetPermissionsCall ReplaceSetPermissionsCall(TSetPermissionsCall call);

// Sets the access and the modification time together: some file systems
// (exFAT through FUSE) drop a modification time that comes alone. At: Name
// in the folder DirFd, a link itself.
int SetFileTimesFd(int fd, TimeSpec atime, TimeSpec mtime);
int SetFileTimesAt(int dirFd, const char *name, TimeSpec atime, TimeSpec mtime);

// The offset of local time from UTC in seconds, as in effect at this moment.
int64_t UtcOffsetNow();
