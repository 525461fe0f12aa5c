#include "timeslot/TimePeriod.h"

#include <cmath>

bool IsInTimePeriod(const TTimePeriod &period, TDateTime t)
{
    const double today = std::floor(NowLocal());
    const double day = std::trunc(t);
    switch (period.Mode) {
    case TTimeMode::tmAll:
        return true;
    case TTimeMode::tmNewer:
        return period.Dat1 <= t;
    case TTimeMode::tmOlder:
        return t < period.Dat2;
    case TTimeMode::tmSpan:
        return period.Dat1 <= t && t < period.Dat2 + 1;
    case TTimeMode::tmToday:
        return today + period.DayTime <= t;
    case TTimeMode::tmLastDays:
        return day >= today - period.Days;
    case TTimeMode::tmPrevDays:
        return day < today - period.Days;
    default:
        return false;
    }
}

bool IsFileInTimePeriod(const TTimePeriod &period, const TSearchRec &entry)
{
    if (period.Mode == TTimeMode::tmAll)
        return true;
    TFileInfo info;
    GetSearchRecInfo(entry, info);
    if (period.TmRef == TTimeRef::trCreate)
        return IsInTimePeriod(period, info.CreationTime);
    if (IsInTimePeriod(period, info.DateTime))
        return true;
    return period.TmRef == TTimeRef::trBoth && IsInTimePeriod(period, info.CreationTime);
}
