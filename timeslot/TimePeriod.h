#pragma once
// The time slot that restricts which source files a run selects.

#include "fileops/FileTimes.h"
#include "platform/EnumWords.h"

#include <QDate>
#include <QTime>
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
inline constexpr TOptionWord<TTimeRef> TimeRefWords[] = {
    {TTimeRef::trModify, "modified", 0},
    {TTimeRef::trCreate, "created", 1},
    {TTimeRef::trBoth, "both", 2},
};

struct TTimePeriod {
    TTimeMode Mode = TTimeMode::tmAll;
    TTimeRef TmRef = TTimeRef::trModify;
    int32_t Days = 7;
    TDateTime DayTime = 0.25; // time of day only, for tmToday
    TDateTime Dat1 = 0;       // start day at 00:00
    TDateTime Dat2 = 0;       // end day at 00:00
};

#include <QString>

// True when the local date-time value T lies in the period; Today is the
// current local date at 00:00.
bool IsInTimePeriod(const TTimePeriod &period, TDateTime t, TDateTime today);

// True when a found file is to be selected, by the period's file time.
bool IsFileInTimePeriod(const TTimePeriod &period, const TSearchRec &entry);
bool IsFileInTimePeriod(const TTimePeriod &period, const TSearchRec &entry, TDateTime today);

// The one-line description, for example "not older than 7 days[B]".
QString TimePeriodToStr(const TTimePeriod &period);

// The count followed by its unit word: "1 day", "0 days", "10,000 days" (grouped).
QString CountWithUnit(const QString &singular, const QString &plural, int32_t count, bool grouped);

// Conversions between date-time values and Qt's dates and times of day.
QDate DateTimeToDate(TDateTime dateTime);
QTime DateTimeToTime(TDateTime dateTime);
TDateTime DateToDateTime(const QDate &date);
