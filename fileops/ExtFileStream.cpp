/*
 * Translates a stream mode into open flags, opens the file and holds its descriptor until Close or
 * destruction. A failed open, or an invalid mode (as EINVAL), leaves the constructor as an
 * exception with a translated message and the errno value. Closing only returns a code, and the
 * destructor drops it, so a caller that must know of late write errors calls Close first.
 */
#include "fileops/ExtFileStream.h"

#include "fileops/SafeFormat.h"
#include "fileops/SystemErrors.h"
#include "platform/FileSystem.h"
#include "platform/Translation.h"

#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

EExtFileStreamError::EExtFileStreamError(const QString &msg, int error)
    : std::runtime_error(msg.toStdString()), ErrorCode(error), FMessage(msg)
{
}

ECopyError ECopyError::CreateResFmt(const char *resString, const QString &arg, int error)
{
    return {SafeFormat(gnugettext::LoadResString(resString), {arg}), error};
}

namespace
{

// The open flags of Mode, or -1 for a mode that is not valid.
int OpenFlags(uint16_t mode)
{
    // Here the low bits are no access mode: 0xFF04 gives O_EXCL, while 0xFF00 empties an existing
    // file.
    if ((mode & 0xFF00) == fmCreate)
        return O_RDWR | O_CREAT | ((mode & fmCreateExclusive) ? O_EXCL : O_TRUNC);
    const int share = (mode >> 4) & 0x0F;
    // Rejecting access 3 keeps the table index below in range. Share bits are only range-checked:
    // 0x0040 gives share 4, which passes and adds no flag.
    if ((mode & 0x03) > fmOpenReadWrite || share > 4 || (mode & 0xFF00) != 0)
        return -1;
    static constexpr int access[] = {O_RDONLY, O_WRONLY, O_RDWR};
    return access[mode & 0x03];
}

[[noreturn]] void RaiseOpenError(const char *resString, const QString &fileName, int error)
{
    const QString expanded = QDir::cleanPath(AbsolutePath(fileName));
    const QString msg =
        SafeFormat(gnugettext::LoadResString(resString), {expanded, SystemMessageText(error)});
    throw EExtFileStreamError(msg, error);
}

} // namespace

TExtFileStream::TExtFileStream(const QString &fileName, uint16_t mode, uint32_t rights)
{
    const bool create = (mode & 0xFF00) == fmCreate;
    const char *failure =
        create ? R_("Cannot create file \"%s\". %s") : R_("Cannot open file \"%s\". %s");
    const int flags = OpenFlags(mode);
    if (flags < 0)
        RaiseOpenError(failure, fileName, EINVAL);
    const mode_t perms = rights != 0 ? mode_t(rights & 07777) : 0666;
    // Opening a FIFO for reading would wait for a writer; regular files ignore the flag.
    const int noWait = (flags & O_ACCMODE) == O_RDONLY ? O_NONBLOCK : 0;
    do {
        FHandle = open(EncodePath(fileName).constData(), flags | noWait | O_CLOEXEC, perms);
    } while (FHandle < 0 && errno == EINTR);
    if (FHandle < 0)
        RaiseOpenError(failure, fileName, errno);
    FFileName = fileName;
}

TExtFileStream::~TExtFileStream()
{
    Close();
}

int TExtFileStream::Close()
{
    if (FHandle < 0)
        return 0;
    // The descriptor is forgotten even on failure, since Linux has released it by then and a
    // second close could hit a reused number.
    const int result = close(FHandle) == 0 ? 0 : errno;
    FHandle = -1;
    return result == EINTR ? 0 : result;
}
