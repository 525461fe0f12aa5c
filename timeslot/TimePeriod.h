#pragma once
// The time slot that restricts which source files a run selects.

#include "fileops/FileTimes.h"

#include <cstdint>

// The ordinals are stored in the settings file and must not change.
enum class TTimeMode : uint8_t {
    tmAll = 0,
    tmNewer = 1,
    tmOlder = 2,
    tmSpan = 3,
    tmToday = 4,
    tmLastDays = 5,
    tmPrevDays = 6,
    tmUpdate = 7,
    tmOff = 8,
    tmError = 9,
    tmPrompt = 10,
};

enum class TTimeRef : uint8_t { trModify = 0, trCreate = 1, trBoth = 2 };

struct TTimePeriod {
    TTimeMode Mode = TTimeMode::tmAll;
    TTimeRef TmRef = TTimeRef::trModify;
    int32_t Days = 7;
    TDateTime DayTime = 0.25; // time of day only, for tmToday
    TDateTime Dat1 = 0;       // start day at 00:00
    TDateTime Dat2 = 0;       // end day at 00:00
};

// True when the local date-time value T lies in the period; "today" is read at every call.
bool IsInTimePeriod(const TTimePeriod &period, TDateTime t);

// True when a found file is to be selected, by the period's file time.
bool IsFileInTimePeriod(const TTimePeriod &period, const TSearchRec &entry);
