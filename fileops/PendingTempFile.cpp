#include "fileops/PendingTempFile.h"

#include "platform/FileSystem.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace
{
// Plain storage, because a signal handler may read it at any moment.
char gPendingPath[PATH_MAX + 1];
volatile sig_atomic_t gHasPending = 0;
} // namespace

void SetPendingTempFile(const QString &path)
{
    gHasPending = 0;
    const QByteArray encoded = EncodePath(path);
    if (encoded.size() > PATH_MAX)
        return;
    memcpy(gPendingPath, encoded.constData(), size_t(encoded.size()) + 1);
    gHasPending = 1;
}

void ClearPendingTempFile()
{
    gHasPending = 0;
}

void RemovePendingTempFile()
{
    if (gHasPending)
        unlink(gPendingPath);
}

void EndWithoutPendingTempFile(int status)
{
    RemovePendingTempFile();
    _exit(status);
}
