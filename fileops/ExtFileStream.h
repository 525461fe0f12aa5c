#pragma once
// A file opened by its name in the modes of a file stream, held by its
// descriptor; opening raises EExtFileStreamError, closing returns an error code.

#include <QString>
#include <cstdint>
#include <stdexcept>

class EExtFileStreamError : public std::runtime_error
{
public:
    EExtFileStreamError(const QString &msg, int error);

    const QString &Message() const { return FMessage; }
    int ErrorCode;

private:
    QString FMessage;
};

// Every failure of CopyFileWithTime.
class ECopyError : public EExtFileStreamError
{
public:
    using EExtFileStreamError::EExtFileStreamError;
    // The resource text, translated, formatted with one path argument.
    static ECopyError CreateResFmt(const char *resString, const QString &arg, int error);
};

inline constexpr uint16_t fmCreate = 0xFF00;
inline constexpr uint16_t fmCreateExclusive = 0x0004; // with fmCreate: fail when the file exists
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
inline constexpr uint16_t fmShareDenyNone = 0x0040;

class TExtFileStream
{
public:
    // Mode: fmCreate (with fmCreateExclusive or not) creates the file with read
    // and write access; otherwise the access is in the two low bits and the
    // share mode in bits 4 to 7. Rights are the permission bits of a new file
    // (0 gives 0666, less the umask).
    TExtFileStream(const QString &fileName, uint16_t mode, uint32_t rights = 0);
    // Takes over an open handle, for example of a file that has no name yet.
    TExtFileStream(int handle, const QString &fileName) : FFileName(fileName), FHandle(handle) {}
    ~TExtFileStream();
    TExtFileStream(const TExtFileStream &) = delete;
    TExtFileStream &operator=(const TExtFileStream &) = delete;

    const QString &FileName() const { return FFileName; }
    int Handle() const { return FHandle; }
    // Closes the handle; 0 or the errno value of closing (writes can fail late).
    int Close();

private:
    QString FFileName;
    int FHandle = -1;
};
