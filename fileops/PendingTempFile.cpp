/*
 * Keeps one pending file in static storage; a new one replaces the last.
 */
#include "fileops/PendingTempFile.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Plain storage, because a signal handler may read it at any moment.
char gPendingName[NAME_MAX + 1];
int gPendingFolder = -1;
volatile sig_atomic_t gHasPending = 0;
} // namespace

void SetPendingTempFile(int dirFd, const QByteArray &name)
{
    // The flag is down while name and folder change, so that a handler does not act on a
    // half-written pair. A name too long for the buffer leaves nothing pending.
    gHasPending = 0;
    if (name.size() > NAME_MAX)
        return;
    memcpy(gPendingName, name.constData(), size_t(name.size()) + 1);
    gPendingFolder = dirFd;
    gHasPending = 1;
}

void ClearPendingTempFile()
{
    gHasPending = 0;
}

void RemovePendingTempFile()
{
    if (gHasPending)
        unlinkat(gPendingFolder, gPendingName, 0);
}

void EndWithoutPendingTempFile(int status)
{
    RemovePendingTempFile();
    _exit(status);
}
