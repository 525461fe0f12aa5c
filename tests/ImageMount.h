#pragma once
// A FAT32 or exFAT file system in an image file, mounted with Debian's FUSE
// drivers (fusefat; exfat-fuse on a loop device), for runs onto the file
// systems of USB sticks and SD cards.

#include "fileops/SystemErrors.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <ostream>
#include <unistd.h>

enum class TImageKind { Fat32, ExFat };

// For the names of the cases that take it.
inline void PrintTo(TImageKind kind, std::ostream *os)
{
    *os << (kind == TImageKind::Fat32 ? "FAT32" : "exFAT");
}

class TImageMount
{
public:
    // Makes the image in Folder and mounts it at Folder/mnt; why that
    // cannot be done here, or nothing when it is mounted.
    QString Mount(TImageKind kind, const QString &folder)
    {
        const bool fat = kind == TImageKind::Fat32;
        const QStringList tools =
            fat ? QStringList{"mkfs.vfat", "fusefat", "fusermount"}
                : QStringList{"mkfs.exfat", "mount.exfat-fuse", "losetup", "fusermount"};
        for (const QString &tool : tools)
            if (Find(tool).isEmpty())
                return tool + QStringLiteral(" is not installed");
        if (access("/dev/fuse", R_OK | W_OK) != 0)
            return QStringLiteral("no usable /dev/fuse: ") + SystemMessageText(errno);
        const QString image = folder + QStringLiteral("/image");
        FMountPoint = folder + QStringLiteral("/mnt");
        if (!Run("truncate", {"-s", "64M", image}) || !Run("mkdir", {"-p", FMountPoint}))
            return QStringLiteral("cannot make the image file");
        if (fat) {
            if (!Run("mkfs.vfat", {"-F", "32", image}))
                return QStringLiteral("mkfs.vfat failed: ") + FLastError;
            if (!Run("fusefat", {"-o", "rw+", image, FMountPoint}))
                return QStringLiteral("fusefat failed: ") + FLastError;
        } else {
            if (!Run("mkfs.exfat", {image}))
                return QStringLiteral("mkfs.exfat failed: ") + FLastError;
            if (!Run("losetup", {"-f", "--show", image}, &FLoopDevice))
                return QStringLiteral("no loop device (losetup: ") + FLastError + u')';
            if (!Run("mount.exfat-fuse", {FLoopDevice, FMountPoint}))
                return QStringLiteral("mount.exfat-fuse failed: ") + FLastError;
        }
        FMounted = true;
        return {};
    }

    ~TImageMount()
    {
        if (FMounted && !Run("fusermount", {"-u", FMountPoint}))
            Run("fusermount", {"-u", "-z", FMountPoint});
        if (!FLoopDevice.isEmpty())
            Run("losetup", {"-d", FLoopDevice});
    }

    QString MountPoint() const { return FMountPoint; }

    // Unmounts it, as a card taken out; true when it is.
    bool Unmount()
    {
        FMounted = FMounted && !Run("fusermount", {"-u", FMountPoint});
        return !FMounted;
    }
    // Mounts a FAT32 image again, as a card put back in; empty when it is.
    QString MountAgain()
    {
        if (!Run("fusefat",
                 {"-o", "rw+", FMountPoint.chopped(3) + QStringLiteral("image"), FMountPoint}))
            return QStringLiteral("fusefat failed: ") + FLastError;
        FMounted = true;
        return {};
    }

private:
    static QString Find(const QString &tool)
    {
        QString path = QStandardPaths::findExecutable(tool);
        if (path.isEmpty()) // root's tools, for a run whose PATH lacks the sbin folders
            path = QStandardPaths::findExecutable(tool, {"/usr/sbin", "/sbin"});
        return path;
    }

    bool Run(const QString &tool, const QStringList &args, QString *out = nullptr)
    {
        QProcess process;
        process.start(Find(tool), args);
        const bool ok = process.waitForFinished(60000) &&
                        process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        FLastError = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        if (out)
            *out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
        return ok;
    }

    QString FMountPoint, FLoopDevice, FLastError;
    bool FMounted = false;
};
