#pragma once
// Texts of a run's progress: byte sizes, counts, durations, and the progress
// and summary lines of the command line.

#include "platform/Translation.h"

#include <QString>
#include <cstdint>

namespace ProgressTexts
{
inline constexpr const char *ProgressLine = N_("Copying: %s/%s files, %s/%s, %s/s, %s left");
inline constexpr const char *ProgressStart = N_("Copying: %s/%s files, %s/%s");
inline constexpr const char *Summary = N_("Copied %s files, %s in %s (%s/s)");
inline constexpr const char *BytesOfTotal = N_("%s of %s");
} // namespace ProgressTexts

// "512 B", "9.5 KiB", "310 MiB", "4.1 GiB": binary units, three digits at most.
QString FormatByteSize(uint64_t bytes);
// "20 000": groups of three digits.
QString FormatCount(uint64_t count);
// "0:41", "12:05", "1:02:03".
QString FormatDuration(int64_t seconds);

// What a copy phase has done after ElapsedMs milliseconds.
struct TProgressState {
    unsigned Done = 0;
    unsigned Total = 0;
    uint64_t BytesDone = 0;
    uint64_t BytesTotal = 0;
    int64_t ElapsedMs = 0;
};

// The status line of the copy phase; the rate and the time left once they can be told.
QString ProgressLine(const TProgressState &state);
// The line after the run: files and bytes copied, the time taken and the rate.
QString SummaryLine(unsigned copied, uint64_t bytes, int64_t elapsedMs);
