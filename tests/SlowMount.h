#pragma once
// A FUSE mount of a real folder whose reads take their time (slowfs.py of
// the test tools), for the cases of a slow or changing source.

#include "fileops/SystemErrors.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <unistd.h>

class TSlowMount
{
public:
    // Mounts Backing at MountPoint with the file system's Options; why it
    // cannot be mounted here, or nothing when it is.
    QString Mount(const QString &backing, const QString &mountPoint, const QStringList &options)
    {
        FUnmount = QStandardPaths::findExecutable(QStringLiteral("fusermount"));
        if (FUnmount.isEmpty())
            FUnmount = QStandardPaths::findExecutable(QStringLiteral("fusermount3"));
        if (FUnmount.isEmpty())
            return QStringLiteral("no fusermount (package fuse3)");
        if (access("/dev/fuse", R_OK | W_OK) != 0)
            return QStringLiteral("no usable /dev/fuse: ") + SystemMessageText(errno);
        QProcess probe;
        probe.start(Python, {"-c", "import fusepy"});
        if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
            return QStringLiteral("no fusepy for /usr/bin/python3 (package python3-fusepy)");
        FMountPoint = mountPoint;
        FProcess.start(Python, QStringList{Script, backing, mountPoint} + options);
        if (!WaitForLine("mounted", 30000))
            return QStringLiteral("the slow file system did not mount: ") +
                   QString::fromLocal8Bit(FProcess.readAllStandardError());
        FMounted = true;
        return {};
    }

    ~TSlowMount()
    {
        if (FMounted && QProcess::execute(FUnmount, {"-u", FMountPoint}) != 0)
            QProcess::execute(FUnmount, {"-u", "-z", FMountPoint});
        FProcess.kill(); // a request may still sleep; the mount is gone
        FProcess.waitForFinished(10000);
    }

    // Waits for a line of the file system that begins with Start ("read" when
    // a read request comes in).
    bool WaitForLine(const QByteArray &start, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            while (FProcess.canReadLine())
                if (FProcess.readLine().startsWith(start))
                    return true;
            if (FProcess.state() == QProcess::NotRunning)
                return false;
            FProcess.waitForReadyRead(100);
        }
        return false;
    }

    // How far the read requests of each file ("/a.bin") reached, one past
    // their last byte, among the lines not waited for yet. A request's line
    // comes before it is served: once its reader has ended, every request it
    // made is in.
    QHash<QByteArray, int64_t> ReadEnds()
    {
        while (FProcess.waitForReadyRead(0)) {
        }
        QHash<QByteArray, int64_t> ends;
        while (FProcess.canReadLine()) {
            const QList<QByteArray> fields = FProcess.readLine().trimmed().split(' ');
            if (fields.size() == 4 && fields[0] == "read") {
                int64_t &end = ends[fields[1]];
                end = std::max<int64_t>(end, fields[2].toLongLong() + fields[3].toLongLong());
            }
        }
        return ends;
    }

private:
    const QString Python = QStringLiteral("/usr/bin/python3");
    const QString Script = QStringLiteral(TESSARY_SLOWFS);
    QString FUnmount, FMountPoint;
    QProcess FProcess;
    bool FMounted = false;
};
