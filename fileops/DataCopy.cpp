#include "fileops/DataCopy.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The chunk size that keeps one chunk near a tenth of a second: it grows on
// a fast disk (fewer calls) and shrinks on a slow stick or share.
class TChunkPace
{
public:
    int64_t Size() const { return FSize; }
    void Start() { FStart = Clock::now(); }
    void Done()
    {
        const auto took = Clock::now() - FStart;
        if (took < std::chrono::milliseconds(50))
            FSize = std::min(FSize * 2, MaxChunk);
        else if (took > std::chrono::milliseconds(200))
            FSize = std::max(FSize / 2, MinChunk);
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int64_t MinChunk = int64_t(64) << 10;
    static constexpr int64_t MaxChunk = int64_t(64) << 20;
    int64_t FSize = int64_t(256) << 10;
    Clock::time_point FStart;
};

bool RangeCopyUnsupported(int err)
{
    return err == EXDEV || err == ENOSYS || err == EOPNOTSUPP || err == EINVAL;
}

class TDataCopier
{
public:
    TDataCopier(int in, int out, int64_t size, int64_t bufferSize, const TChunkProgress &progress,
                bool reserveSpace)
        : FIn(in), FOut(out), FTotal(size), FBufferSize(std::max<int64_t>(bufferSize, 4096)),
          FProgress(progress), FReserve(reserveSpace)
    {
    }

    // Copies [From, To) at the same offsets; false on an error or an early end.
    bool CopyRange(int64_t from, int64_t to)
    {
        Reserve(from, to);
        while (from < to) {
            FPace.Start();
            const int64_t end = std::min(to, from + FPace.Size());
            const int64_t reached = CopyChunk(from, end);
            if (FResult.Error != 0)
                return false;
            FResult.Size = std::max(FResult.Size, reached);
            if (reached < end) {
                FEndedEarly = true; // the source is shorter now than it was
                return false;
            }
            from = end;
            FPace.Done();
            // The last chunk is reported by the end of the copy itself.
            if (end < FTotal && !Report())
                return false;
        }
        return true;
    }

    // Reads until the end, for a file that shows no size.
    void CopyToEnd()
    {
        for (;;) {
            FPace.Start();
            const int64_t want = FResult.Size + FPace.Size();
            const int64_t reached = ReadWrite(FResult.Size, want);
            if (FResult.Error != 0 || reached == FResult.Size)
                return;
            FResult.Size = reached;
            FPace.Done();
            if (!Report())
                return;
        }
    }

    bool EndedEarly() const { return FEndedEarly; }
    // True when space was reserved past the size the copy came to.
    bool ReservedPastEnd() const { return FReservedTo > FResult.Size; }
    TDataCopyResult &Result() { return FResult; }

private:
    // Space taken for a large extent at once spares the file system the
    // reservation of each page as it is written: on ext4 a fifth less time
    // for the copy of files of a megabyte and more. The size stays as the
    // data makes it. A file system that cannot reserve is not asked again
    // for this file; one that has no room left is, since room can come.
    void Reserve(int64_t from, int64_t to)
    {
        constexpr int64_t MinReserved = int64_t(1) << 20;
        if (!FReserve || to - from < MinReserved)
            return;
        if (fallocate(FOut, FALLOC_FL_KEEP_SIZE, from, to - from) == 0) {
            FReservedTo = std::max(FReservedTo, to);
            FResult.Path.Reserved = true;
        } else if (errno == EOPNOTSUPP || errno == ENOSYS)
            FReserve = false;
    }

    bool Report()
    {
        if (!FProgress || FProgress(FDone))
            return true;
        FResult.Error = ECANCELED;
        return false;
    }

    // Copies [From, To); the offset reached (less than To at the end of the source).
    int64_t CopyChunk(int64_t from, int64_t to)
    {
        if (!FInKernelFailed) {
            const int64_t reached = RangeCopy(from, to);
            if (!FInKernelFailed || FResult.Error != 0)
                return reached;
            from = reached; // the rest the slow way
        }
        return ReadWrite(from, to);
    }

    int64_t RangeCopy(int64_t from, int64_t to)
    {
        off_t inPos = from, outPos = from;
        while (inPos < to) {
            const ssize_t n = copy_file_range(FIn, &inPos, FOut, &outPos, size_t(to - inPos), 0);
            if (n > 0) {
                FDone += n;
                FResult.Path.InKernel = true;
                continue;
            }
            if (n == 0)
                break;
            if (errno == EINTR)
                continue;
            if (RangeCopyUnsupported(errno))
                FInKernelFailed = true;
            else
                FResult.Error = errno;
            break;
        }
        return inPos;
    }

    int64_t ReadWrite(int64_t from, int64_t to)
    {
        if (!FBuffer)
            FBuffer = std::make_unique<char[]>(size_t(FBufferSize));
        while (from < to) {
            const ssize_t n =
                pread(FIn, FBuffer.get(), size_t(std::min(FBufferSize, to - from)), from);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                FResult.Error = errno;
                FResult.ReadFailed = true;
                return from;
            }
            if (n == 0)
                return from;
            if (!WriteAll(n, from))
                return from;
            from += n;
            FDone += n;
            FResult.Path.ReadWrite = true;
        }
        return from;
    }

    bool WriteAll(ssize_t count, int64_t at)
    {
        for (ssize_t written = 0; written < count;) {
            const ssize_t m =
                pwrite(FOut, FBuffer.get() + written, size_t(count - written), at + written);
            if (m < 0 && errno == EINTR)
                continue;
            if (m <= 0) {
                FResult.Error = m < 0 ? errno : ENOSPC;
                return false;
            }
            written += m;
        }
        return true;
    }

    int FIn, FOut;
    int64_t FTotal;
    int64_t FBufferSize;
    const TChunkProgress &FProgress;
    std::unique_ptr<char[]> FBuffer;
    TChunkPace FPace;
    TDataCopyResult FResult;
    bool FReserve;
    int64_t FReservedTo = 0;
    int64_t FDone = 0;
    bool FInKernelFailed = false;
    bool FEndedEarly = false;
};

// The next data extent at or after From, below Size: false when only a
// hole is left. A file system that knows no holes shows all of it as data.
bool NextDataExtent(int fd, int64_t from, int64_t size, int64_t &start, int64_t &end)
{
    const off_t data = lseek(fd, from, SEEK_DATA);
    if (data < 0) {
        if (errno == ENXIO)
            return false;
        start = from, end = size;
        return true;
    }
    const off_t hole = lseek(fd, data, SEEK_HOLE);
    start = std::min<int64_t>(data, size);
    end = hole < 0 ? size : std::min<int64_t>(hole, size);
    return start < end;
}

// Gives Out the length Size, which makes the holes at its end: 0 or an
// errno value. A file system that cannot set a length (the FUSE driver of
// FAT refuses even the length a file has) gets its last byte written instead.
// Release: space was reserved past Size, which a truncation to Size frees
// even where the length is Size already (should that fail, only the space
// stays taken while the file is there).
int SetLength(int out, int64_t size, bool release)
{
    struct stat st {
    };
    const bool known = fstat(out, &st) == 0;
    if (known && st.st_size == size) {
        if (release) {
            [[maybe_unused]] const int ignored = ftruncate(out, size);
        }
        return 0;
    }
    if (ftruncate(out, size) == 0)
        return 0;
    const int err = errno;
    if (!known || st.st_size >= size)
        return err;
    const char zero = 0;
    return pwrite(out, &zero, 1, size - 1) == 1 ? 0 : err;
}

} // namespace

TDataCopyResult CopyFileData(int in, int out, int64_t size, int64_t bufferSize,
                             const TChunkProgress &progress, TDataCopyHints hints)
{
    TDataCopier copier(in, out, size, bufferSize, progress, hints.ReserveSpace);
    TDataCopyResult &result = copier.Result();
    if (size <= 0) {
        copier.CopyToEnd();
        return result;
    }
    bool filled = false; // data was written up to Size: the copy has its length
    if (!hints.MayHaveHoles) {
        filled = copier.CopyRange(0, size);
    } else {
        int64_t start = 0, end = 0, data = 0;
        for (int64_t from = 0; from < size && NextDataExtent(in, from, size, start, end);
             from = end) {
            data += end - start;
            if (!copier.CopyRange(start, end))
                break;
            filled = end == size;
        }
        result.Path.HoleBytes = std::max<int64_t>(size - data, 0);
    }
    if (result.Error != 0)
        return result;
    if (!copier.EndedEarly())
        result.Size = size;
    if (!filled || copier.ReservedPastEnd())
        result.Error = SetLength(out, result.Size, copier.ReservedPastEnd());
    return result;
}
