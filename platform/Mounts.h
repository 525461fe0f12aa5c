#pragma once
// File systems as the kernel's mount table reports them, and a folder check
// that gives up on a network file system that does not answer. Nothing here
// touches the file system of the path asked about, except the check.

#include <QByteArray>
#include <QString>
#include <cstdint>

// The mount point and type ("ext4", "nfs4", "fuse.sshfs") of the file system
// that holds Path in a mount table of the /proc/self/mountinfo format. Path
// is taken as written (made absolute and cleaned, links not followed); an
// empty type when no entry covers it.
struct TMountEntry {
    QString MountPoint;
    QString Type;
    QString Options; // the file system's own options ("rw,nounix,..."), as the table gives them
};
TMountEntry MountOf(const QString &path, const QByteArray &mountInfo);
// The same in the running process's mount table.
TMountEntry MountOf(const QString &path);

// Takes Table in place of the running process's mount table, for tests of
// file systems this machine cannot mount; an empty Table gives the real one back.
void ReplaceMountTable(const QByteArray &table);

// What a file system can keep of a copy, by the rules of the systems it
// comes from: FAT, exFAT, NTFS and SMB shares keep no permission bits, take
// no name with \ : * ? " < > |, a control character or a trailing dot or
// blank, and keep times only to their granularity.
struct TFileSystemTraits {
    QString Name; // for messages: "FAT", "exFAT", "NTFS", "SMB"; empty where nothing is special
    bool KeepsPermissions = true;
    bool RestrictedNames = false;
    int64_t MaxFileSize = -1;      // the largest file it holds; negative: no limit of its own
    int64_t TimeGranularityNs = 1; // how close a time it sets comes to the time asked for
    // Writes a large file faster into space reserved for it first. Only
    // where that was measured: elsewhere a reserve can cost (a clone on
    // btrfs or XFS replaces it) or change how data is kept (btrfs writes
    // reserved space uncompressed).
    bool GainsByReserving = false;

    // The name a file called Name gets there: itself, or on a file system
    // of Windows' name rules the name such a one can store (StorableName).
    QString NameFor(const QString &name) const;
};
TFileSystemTraits TraitsOfType(const QString &type, const QString &options = {});
// The traits of the file system that holds Path (links resolved).
TFileSystemTraits FileSystemTraitsOf(const QString &path);

// File systems whose inode numbers belong to the files they keep, also
// across mounts (ext4, XFS, btrfs, NFS, ...); FAT, exFAT and the FUSE
// drivers number their files anew at each mount or rename.
bool KeepsInodeNumbers(const QString &type);

// NFS, SMB/CIFS, sshfs and the other file systems that reach another machine.
bool IsNetworkFileSystemType(const QString &type);

// The folder the desktop mounts network places in: gvfs below
// /run/user/<uid> when it exists, else /mnt.
QString NetworkMountsFolder();

// Whether Path is a folder (links followed). On a network file system the
// answer is awaited at most TimeoutMs; one that does not come counts as false,
// and so does every further look into that mount until the answer has come.
bool DirectoryExistsWithin(const QString &path, int timeoutMs);
