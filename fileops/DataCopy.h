#pragma once
// Moves the content of one open file into another: the data extents only,
// so that holes stay holes, in chunks of bounded duration, so that the
// caller hears of the progress (and may stop) within a fraction of a second
// even on a slow device.

#include <QString>
#include <cstdint>
#include <functional>

// Told the bytes of this file done so far, between chunks (a file of one
// chunk is not reported); false stops the copy.
using TChunkProgress = std::function<bool(int64_t done)>;

// The way the bytes went, for a line of --debug.
struct TDataPath {
    bool InKernel = false;  // copy_file_range moved some of them
    bool ReadWrite = false; // reading and writing moved some (no copy_file_range there)
    bool Reserved = false;  // space was reserved before a large extent was written
    int64_t HoleBytes = 0;  // of the size, left as holes and never read
};

struct TDataCopyResult {
    int Error = 0;           // 0 or an errno value
    bool ReadFailed = false; // the error came from the source
    int64_t Size = 0; // the size the copy has: Size of the source, or less where it ended early
    TDataPath Path;
};

// What is known of the source and wanted of the copy beyond its bytes.
struct TDataCopyHints {
    // False where the source's blocks hold all of its size: it has no holes
    // to look for (a file with fewer blocks may have some).
    bool MayHaveHoles = true;
    // Each large data extent gets its space on the disk before it is
    // written, where the file system can do that; nothing stays reserved
    // beyond the end of the copy.
    bool ReserveSpace = false;
};

// Copies Size bytes of In to Out (positioned at 0, empty), and gives Out that
// size. Size 0 copies what reading gives until the end, for files that show
// no size. ECANCELED when Progress stopped it.
TDataCopyResult CopyFileData(int in, int out, int64_t size, int64_t bufferSize,
                             const TChunkProgress &progress, TDataCopyHints hints = {});
