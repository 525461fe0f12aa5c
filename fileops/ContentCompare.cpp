#include "fileops/ContentCompare.h"

#include "platform/PathCodec.h"

#include <QHash>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// An open file, closed when it goes.
class TReadHandle
{
public:
    explicit TReadHandle(int fd) : FFd(fd) {}
    ~TReadHandle()
    {
        if (FFd >= 0)
            close(FFd);
    }
    TReadHandle(const TReadHandle &) = delete;
    TReadHandle &operator=(const TReadHandle &) = delete;
    int Fd() const { return FFd; }

private:
    int FFd;
};

constexpr size_t FingerprintBytes = size_t(64) << 10;
constexpr size_t Chunk = size_t(1) << 20;

// Not blocking: a FIFO under the name must not hold the run.
constexpr int ReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// Reads up to Size bytes at Offset; fewer only at the end of the file.
ssize_t ReadFull(int fd, char *buffer, size_t size, off_t offset)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(fd, buffer + done, size - done, offset + off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += size_t(got);
    }
    return ssize_t(done);
}

// Where a file holds data and where holes, as its file system tells, span
// by span from its start on; all of it is data where the file system cannot
// tell. Reading a hole gives zeros, so taking a hole for data is only slower.
class TDataMap
{
public:
    TDataMap(int fd, off_t size) : FFd(fd), FSize(size) {}

    struct TSpan {
        bool Data;
        off_t End; // where the next span begins, at most the size
    };

    // The span that holds Offset, below the size; offsets asked only grow.
    TSpan SpanAt(off_t offset)
    {
        if (offset < FSpan.End)
            return FSpan;
        FSpan = Look(offset);
        if (FSpan.End <= offset) // the file changed under the look
            FSpan = {true, FSize};
        return FSpan;
    }

private:
    TSpan Look(off_t offset)
    {
        if (!FKnowsHoles)
            return {true, FSize};
        const off_t data = lseek(FFd, offset, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            return {false, FSize}; // only a hole is left
        if (data < 0) {
            FKnowsHoles = false; // no holes known here (EINVAL): read it all
            return {true, FSize};
        }
        if (data > offset)
            return {false, std::min(data, FSize)};
        const off_t hole = lseek(FFd, offset, SEEK_HOLE);
        return {true, hole < 0 ? FSize : std::min(hole, FSize)};
    }

    int FFd;
    off_t FSize;
    bool FKnowsHoles = true;
    TSpan FSpan{true, 0};
};

// The bytes of two files compared piece by piece: a small first piece, so
// that files that differ near their start cost one small read, then pieces
// of the buffer's size. The stop check is asked before every piece but the
// first.
class TPieceCompare
{
public:
    TPieceCompare(int fdA, int fdB, size_t bufferSize, const TKeepComparing &keepComparing)
        : FFdA(fdA), FFdB(fdB), FBufferSize(bufferSize),
          FBufferA(std::make_unique_for_overwrite<char[]>(bufferSize)),
          FBufferB(std::make_unique_for_overwrite<char[]>(bufferSize)),
          FNextPiece(std::min(FingerprintBytes, bufferSize)), FKeepComparing(keepComparing)
    {
    }

    // Length bytes from Offset on, all there in both files.
    TContentMatch Compare(off_t offset, off_t length)
    {
        while (length > 0) {
            if (FStarted && FKeepComparing && !FKeepComparing())
                return TContentMatch::Stopped;
            FStarted = true;
            const size_t piece = size_t(std::min(length, off_t(FNextPiece)));
            FNextPiece = FBufferSize;
            const ssize_t gotA = ReadFull(FFdA, FBufferA.get(), piece, offset);
            const ssize_t gotB = ReadFull(FFdB, FBufferB.get(), piece, offset);
            // A file cut short since its size was taken is not the same.
            if (gotA != ssize_t(piece) || gotB != ssize_t(piece) ||
                memcmp(FBufferA.get(), FBufferB.get(), piece) != 0)
                return TContentMatch::Different;
            offset += off_t(piece);
            length -= off_t(piece);
        }
        return TContentMatch::Same;
    }

private:
    int FFdA, FFdB;
    size_t FBufferSize;
    std::unique_ptr<char[]> FBufferA, FBufferB;
    size_t FNextPiece;
    const TKeepComparing &FKeepComparing;
    bool FStarted = false;
};

// Whether the file ends at Size, as its size said: one that grew since is
// not the same.
bool EndsAt(int fd, off_t size)
{
    char past = 0;
    return ReadFull(fd, &past, 1, size) == 0;
}
} // namespace

TContentMatch CompareContent(int fdA, int fdB, const TKeepComparing &keepComparing)
{
    struct stat a {
    }, b{};
    if (fstat(fdA, &a) != 0 || fstat(fdB, &b) != 0 || !S_ISREG(a.st_mode) || !S_ISREG(b.st_mode) ||
        a.st_size != b.st_size)
        return TContentMatch::Different;
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return TContentMatch::Same;
    const off_t size = a.st_size;
    // No buffer is larger than the file needs.
    TPieceCompare bytes(fdA, fdB, std::min(Chunk, std::max(size_t(size), size_t(1))),
                        keepComparing);
    TDataMap mapA(fdA, size), mapB(fdB, size);
    for (off_t offset = 0; offset < size;) {
        const TDataMap::TSpan spanA = mapA.SpanAt(offset);
        const TDataMap::TSpan spanB = mapB.SpanAt(offset);
        const off_t end = std::min(spanA.End, spanB.End);
        if (spanA.Data || spanB.Data) { // a hole in both is equal unread
            const TContentMatch match = bytes.Compare(offset, end - offset);
            if (match != TContentMatch::Same)
                return match;
        }
        offset = end;
    }
    return EndsAt(fdA, size) && EndsAt(fdB, size) ? TContentMatch::Same : TContentMatch::Different;
}

bool SameContent(int fdA, int fdB, const TKeepComparing &keepComparing)
{
    return CompareContent(fdA, fdB, keepComparing) == TContentMatch::Same;
}

namespace
{
TContentMatch ComparePaths(const QString &pathA, const QString &pathB,
                           const TKeepComparing &keepComparing)
{
    const TReadHandle a(open(EncodePath(pathA).constData(), ReadFlags));
    const TReadHandle b(open(EncodePath(pathB).constData(), ReadFlags));
    if (a.Fd() < 0 || b.Fd() < 0)
        return TContentMatch::Different;
    return CompareContent(a.Fd(), b.Fd(), keepComparing);
}
} // namespace

bool SameContent(const QString &pathA, const QString &pathB, const TKeepComparing &keepComparing)
{
    return ComparePaths(pathA, pathB, keepComparing) == TContentMatch::Same;
}

bool SameContentAt(const QString &source, int dirFd, const QString &name,
                   const TKeepComparing &keepComparing)
{
    const TReadHandle target(openat(dirFd, EncodePath(name).constData(), ReadFlags | O_NOFOLLOW));
    if (target.Fd() < 0)
        return false;
    const TReadHandle a(open(EncodePath(source).constData(), ReadFlags));
    return a.Fd() >= 0 && SameContent(a.Fd(), target.Fd(), keepComparing);
}

std::optional<uint64_t> ContentFingerprint(const QString &path)
{
    const TReadHandle file(open(EncodePath(path).constData(), ReadFlags));
    struct stat st {
    };
    if (file.Fd() < 0 || fstat(file.Fd(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const size_t size = std::min(FingerprintBytes, size_t(std::max<off_t>(st.st_size, 0)));
    const auto buffer = std::make_unique_for_overwrite<char[]>(std::max<size_t>(size, 1));
    const ssize_t got = ReadFull(file.Fd(), buffer.get(), size, 0);
    if (got < 0)
        return std::nullopt;
    return uint64_t(qHash(QByteArrayView(buffer.get(), qsizetype(got)), 0));
}

std::optional<uint64_t> TContentComparer::FingerprintOf(const QString &path)
{
    const auto known = FFingerprints.constFind(path);
    if (known != FFingerprints.cend())
        return *known;
    const std::optional<uint64_t> fingerprint = ContentFingerprint(path);
    FFingerprints.insert(path, fingerprint);
    return fingerprint;
}

bool TContentComparer::Same(const QString &pathA, const QString &pathB)
{
    FStopped = false;
    const std::optional<uint64_t> a = FingerprintOf(pathA);
    if (!a)
        return false;
    const std::optional<uint64_t> b = FingerprintOf(pathB);
    if (!b || *a != *b)
        return false;
    const TContentMatch match = ComparePaths(pathA, pathB, FKeepComparing);
    FStopped = match == TContentMatch::Stopped;
    return match == TContentMatch::Same;
}
