#pragma once
// File times and date-time values and the conversions between them.
//   FILETIME:  100-ns units since 1601-01-01 00:00 UTC; 0 stands for unreadable.
//   TDateTime: days since 1899-12-30 00:00 local time; the fraction is the time of day.

#include "platform/DirSearch.h"

#include <QString>
#include <cstdint>

using FILETIME = uint64_t;
using TDateTime = double;

inline constexpr TDateTime UnixDateDelta = 25569.0; // 1970-01-01
inline constexpr TDateTime DosEpoch = 29221.0;      // 1980-01-01

// A found directory entry as a record.
struct TFileInfo {
    QString Name;
    TDateTime CreationTime = 0; // local; 1980-01-01 when it cannot be converted
    TDateTime DateTime = 0;     // last write, local; 0 when it cannot be converted
    FILETIME FileTime = 0;      // last write as stored (UTC)
    int64_t Size = 0;
    uint32_t Attr = 0;
    uint32_t Res = 0; // reparse tag of a link
};

FILETIME TimeSpecToFileTime(TimeSpec ts);

bool FileTimeToUtcDateTime(FILETIME fileTime, TDateTime &dateTime);
bool FileTimeToLocalDateTime(FILETIME fileTime, TDateTime &dateTime);
TDateTime FileTimeToLocalDateTimeDef(FILETIME fileTime);
int64_t DateTimeToUnixSeconds(TDateTime dateTime);
int64_t FileTimeToUnixSeconds(FILETIME fileTime);

// The current local time as a date-time value.
TDateTime NowLocal();

void GetSearchRecInfo(const TSearchRec &entry, TFileInfo &info);
