#pragma once
// File systems as the kernel's mount table reports them, and a folder check
// that gives up on a network file system that does not answer. Nothing here
// touches the file system of the path asked about, except the check.

#include <QByteArray>
#include <QString>

// The mount point and type ("ext4", "nfs4", "fuse.sshfs") of the file system
// that holds Path in a mount table of the /proc/self/mountinfo format. Path
// is taken as written (made absolute and cleaned, links not followed); an
// empty type when no entry covers it.
struct TMountEntry {
    QString MountPoint;
    QString Type;
};
TMountEntry MountOf(const QString &path, const QByteArray &mountInfo);
// The same in the running process's mount table.
TMountEntry MountOf(const QString &path);

// NFS, SMB/CIFS, sshfs and the other file systems that reach another machine.
bool IsNetworkFileSystemType(const QString &type);
bool IsOnNetworkFileSystem(const QString &path);

// The folder the desktop mounts network places in: gvfs below
// /run/user/<uid> when it exists, else /mnt.
QString NetworkMountsFolder();

// Whether Path is a folder (links followed). On a network file system the
// answer is awaited at most TimeoutMs; one that does not come counts as false,
// and so does every further look into that mount until the answer has come.
bool DirectoryExistsWithin(const QString &path, int timeoutMs);
