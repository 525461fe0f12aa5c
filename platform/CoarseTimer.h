#pragma once
// A timer for the "has a tenth of a second passed?" that a run asks once a
// file: the system's coarse monotonic clock, a few milliseconds fine and a
// fraction of the precise clock's cost to read.

#include <cstdint>
#include <ctime>

class TCoarseTimer
{
public:
    void Start() { FStartMs = NowMs(); }
    bool IsValid() const { return FStartMs >= 0; }
    // Milliseconds since the last Start.
    int64_t ElapsedMs() const { return NowMs() - FStartMs; }

private:
    static int64_t NowMs()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }

    int64_t FStartMs = -1;
};
