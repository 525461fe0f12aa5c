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
} // namespace

bool SameContent(int fdA, int fdB)
{
    struct stat a {
    }, b{};
    if (fstat(fdA, &a) != 0 || fstat(fdB, &b) != 0 || !S_ISREG(a.st_mode) || !S_ISREG(b.st_mode) ||
        a.st_size != b.st_size)
        return false;
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return true;
    // Small first, so that files that differ near their start cost one
    // small read; then larger reads for the files that go on alike. No
    // buffer is larger than the file needs.
    const size_t fileSize = size_t(a.st_size) + 1; // one more: the end is seen at once
    const size_t firstChunk = std::min(FingerprintBytes, fileSize);
    const size_t chunkSize = std::min(Chunk, fileSize);
    const auto bufferA = std::make_unique_for_overwrite<char[]>(chunkSize);
    const auto bufferB = std::make_unique_for_overwrite<char[]>(chunkSize);
    off_t offset = 0;
    for (size_t chunk = firstChunk;; chunk = chunkSize) {
        const ssize_t gotA = ReadFull(fdA, bufferA.get(), chunk, offset);
        const ssize_t gotB = ReadFull(fdB, bufferB.get(), chunk, offset);
        if (gotA < 0 || gotB != gotA || memcmp(bufferA.get(), bufferB.get(), size_t(gotA)) != 0)
            return false;
        if (size_t(gotA) < chunk)
            return true; // both ended here
        offset += off_t(gotA);
    }
}

bool SameContent(const QString &pathA, const QString &pathB)
{
    const TReadHandle a(open(EncodePath(pathA).constData(), ReadFlags));
    const TReadHandle b(open(EncodePath(pathB).constData(), ReadFlags));
    return a.Fd() >= 0 && b.Fd() >= 0 && SameContent(a.Fd(), b.Fd());
}

bool SameContentAt(const QString &source, int dirFd, const QString &name)
{
    const TReadHandle target(openat(dirFd, EncodePath(name).constData(), ReadFlags | O_NOFOLLOW));
    if (target.Fd() < 0)
        return false;
    const TReadHandle a(open(EncodePath(source).constData(), ReadFlags));
    return a.Fd() >= 0 && SameContent(a.Fd(), target.Fd());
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
    const std::optional<uint64_t> a = FingerprintOf(pathA);
    if (!a)
        return false;
    const std::optional<uint64_t> b = FingerprintOf(pathB);
    return b && *a == *b && SameContent(pathA, pathB);
}
