#include "fileops/ContentCompare.h"

#include "platform/PathCodec.h"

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
    // small read; then larger reads for the files that go on alike.
    constexpr size_t FirstChunk = size_t(64) << 10;
    constexpr size_t Chunk = size_t(1) << 20;
    const auto bufferA = std::make_unique<char[]>(Chunk);
    const auto bufferB = std::make_unique<char[]>(Chunk);
    off_t offset = 0;
    for (size_t chunk = FirstChunk;; chunk = Chunk) {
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
