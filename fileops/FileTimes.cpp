/*
 * Converts between Unix times, 100-ns ticks since 1601 and date-time values counted in days. A
 * Unix time becomes ticks first; the ticks are then cut to milliseconds and split into a day and a
 * time of day. For local time the UTC offset is added to the ticks before that split. It is the
 * one offset UtcOffsetNow gives, whatever the date of the file time. A failed conversion returns
 * false and leaves the current local time in the output.
 */
#include "fileops/FileTimes.h"

#include <cmath>
#include <ctime>

namespace
{

constexpr uint64_t TicksPerSecond = 10'000'000;
constexpr uint64_t TicksPerMSec = 10'000;
constexpr int64_t MSecsPerDay = 86'400'000;
constexpr int64_t SecsFrom1601To1970 = 11'644'473'600;
constexpr int64_t DaysFrom1601To1899 = 109'205; // 1601-01-01 to 1899-12-30
constexpr double MaxDateTime = 2'958'466.0;     // 10000-01-01, past the last valid day
constexpr uint32_t ReparseTagSymlink = 0xA000000C;

FILETIME NowUtcFileTime()
{
    struct timespec now {
    };
    clock_gettime(CLOCK_REALTIME, &now);
    return TimeSpecToFileTime({now.tv_sec, static_cast<int32_t>(now.tv_nsec)});
}

// A count of milliseconds since 1601 as a date-time value; before 1899-12-30
// the time of day counts away from zero, as the date-time type defines it.
bool MSecsToDateTime(int64_t msecs, TDateTime &dateTime)
{
    // For 1899-12-29 06:00 day is -1 and time 0.25, which gives -1.25 and not -0.75.
    const int64_t day = msecs / MSecsPerDay - DaysFrom1601To1899;
    const double time = double(msecs % MSecsPerDay) / double(MSecsPerDay);
    if (double(day) >= MaxDateTime)
        return false;
    dateTime = day >= 0 ? double(day) + time : double(day) - time;
    return true;
}

} // namespace

FILETIME TimeSpecToFileTime(TimeSpec ts)
{
    const int64_t sec = ts.Sec + SecsFrom1601To1970;
    if (ts.Sec < -SecsFrom1601To1970 || uint64_t(sec) > UINT64_MAX / TicksPerSecond - 1)
        return 0;
    // Nanoseconds are cut to whole ticks: 150 ns adds 1.
    return uint64_t(sec) * TicksPerSecond + uint64_t(ts.NSec) / 100;
}

bool FileTimeToUtcDateTime(FILETIME fileTime, TDateTime &dateTime)
{
    if (fileTime <= uint64_t(INT64_MAX) &&
        MSecsToDateTime(int64_t(fileTime / TicksPerMSec), dateTime))
        return true;
    dateTime = NowLocal();
    return false;
}

bool FileTimeToLocalDateTime(FILETIME fileTime, TDateTime &dateTime)
{
    const int64_t offset = UtcOffsetNow() * int64_t(TicksPerSecond);
    // A negative offset is added below as a wrapped unsigned number, which subtracts it. A time
    // smaller than the offset would wrap round to a huge value, so it is turned away first: with
    // -3600 seconds that is any time below 36,000,000,000 ticks.
    if (fileTime > uint64_t(INT64_MAX) || (offset < 0 && fileTime < uint64_t(-offset))) {
        dateTime = NowLocal();
        return false;
    }
    return FileTimeToUtcDateTime(fileTime + uint64_t(offset), dateTime);
}

TDateTime FileTimeToLocalDateTimeDef(FILETIME fileTime)
{
    TDateTime dateTime;
    return FileTimeToLocalDateTime(fileTime, dateTime) ? dateTime : DosEpoch;
}

int64_t DateTimeToUnixSeconds(TDateTime dateTime)
{
    // nearbyint rounds a value exactly halfway to the even neighbour.
    return int64_t(std::nearbyint((dateTime - UnixDateDelta) * 86400.0));
}

int64_t FileTimeToUnixSeconds(FILETIME fileTime)
{
    TDateTime dateTime;
    FileTimeToUtcDateTime(fileTime, dateTime);
    return DateTimeToUnixSeconds(dateTime);
}

TDateTime NowLocal()
{
    const int64_t msecs = int64_t((NowUtcFileTime() / TicksPerMSec)) + UtcOffsetNow() * 1000;
    TDateTime dateTime = 0;
    MSecsToDateTime(msecs, dateTime);
    return dateTime;
}

void GetSearchRecInfo(const TSearchRec &entry, TFileInfo &info)
{
    info.Name = entry.Name;
    info.Attr = entry.Attr;
    info.Size = entry.Stat.Size;
    info.CreationTime = FileTimeToLocalDateTimeDef(TimeSpecToFileTime(entry.Stat.BirthTime));
    info.FileTime = TimeSpecToFileTime(entry.Stat.MTime);
    // The failed conversion has put the current time into DateTime, so it must be reset.
    if (!FileTimeToLocalDateTime(info.FileTime, info.DateTime))
        info.DateTime = 0;
    info.Res = entry.Stat.IsLink ? ReparseTagSymlink : 0;
}
