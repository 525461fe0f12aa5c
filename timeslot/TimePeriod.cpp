/*
 * Decides whether a date-time value or a found file's times lie in a period, words that period for
 * display, and converts between day counts and Qt's dates and times. A TDateTime counts days, with
 * the time of day as its fraction, so the tests are plain number comparisons. The file tests read
 * the entry's times and pass them to IsInTimePeriod with today's date at 00:00.
 */
#include "timeslot/TimePeriod.h"

#include "fileops/SafeFormat.h"
#include "platform/LocaleFormats.h"
#include "platform/Translation.h"

#include <cmath>

using gnugettext::LoadResString;

namespace
{
// Day 0 of the count; both date conversions must use the same one to stay inverse.
const QDate DateZero(1899, 12, 30);

TDateTime Today()
{
    return std::floor(NowLocal());
}

QString DateText(TDateTime dateTime)
{
    return ShortDateText(DateTimeToDate(dateTime));
}

QString DaysText(int32_t days)
{
    return CountWithUnit(LoadResString("day"), LoadResString("days"), days, true);
}

QString ModeText(const TTimePeriod &period)
{
    switch (period.Mode) {
    case TTimeMode::tmNewer:
        return SafeFormat(LoadResString("from %s"), {DateText(period.Dat1)});
    case TTimeMode::tmOlder:
        return SafeFormat(LoadResString("to %s"), {DateText(period.Dat2)});
    case TTimeMode::tmSpan:
        return SafeFormat(LoadResString("from %s to %s"),
                          {DateText(period.Dat1), DateText(period.Dat2)});
    case TTimeMode::tmToday:
        return SafeFormat(LoadResString("today from %s"),
                          {LongTimeText(DateTimeToTime(period.DayTime))});
    case TTimeMode::tmLastDays:
        return SafeFormat(LoadResString("not older than %s"), {DaysText(period.Days)});
    case TTimeMode::tmPrevDays:
        return SafeFormat(LoadResString("older than %s"), {DaysText(period.Days)});
    // The remaining modes have no wording, so at most the "[C]" or "[B]" mark is shown for them.
    default:
        return {};
    }
}
} // namespace

bool IsInTimePeriod(const TTimePeriod &period, TDateTime t, TDateTime today)
{
    // Whole days make tmLastDays and tmPrevDays exact complements: with today 46000 and Days 7,
    // 45993.0 is still in the last days and 45992.9 is not.
    const double day = std::trunc(t);
    switch (period.Mode) {
    case TTimeMode::tmAll:
        return true;
    case TTimeMode::tmNewer:
        return period.Dat1 <= t;
    case TTimeMode::tmOlder:
        return t < period.Dat2;
    case TTimeMode::tmSpan:
        // The end day counts in full here: with Dat2 46000, 46000.9 is inside, while tmOlder
        // already stops at 46000.0.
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
    // tmAll is answered without reading the clock or the entry's times.
    return period.Mode == TTimeMode::tmAll || IsFileInTimePeriod(period, entry, Today());
}

bool IsFileInTimePeriod(const TTimePeriod &period, const TSearchRec &entry, TDateTime today)
{
    TFileInfo info;
    GetSearchRecInfo(entry, info);
    if (period.TmRef == TTimeRef::trCreate)
        return IsInTimePeriod(period, info.CreationTime, today);
    if (IsInTimePeriod(period, info.DateTime, today))
        return true;
    // With trBoth one matching time is enough; they need not both match.
    return period.TmRef == TTimeRef::trBoth && IsInTimePeriod(period, info.CreationTime, today);
}

QString TimePeriodToStr(const TTimePeriod &period)
{
    if (period.Mode == TTimeMode::tmAll)
        return LoadResString("all");
    QString text = ModeText(period);
    if (period.TmRef == TTimeRef::trCreate)
        text += QStringLiteral("[C]");
    else if (period.TmRef == TTimeRef::trBoth)
        text += QStringLiteral("[B]");
    return text;
}

QString CountWithUnit(const QString &singular, const QString &plural, int32_t count, bool grouped)
{
    if (count == 1)
        return QStringLiteral("1 ") + singular;
    // Grouping starts at five digits: 9999 stays plain.
    const QString number = grouped && count >= 10000
                               ? SafeFormat(QStringLiteral("%.0n"), {int64_t(count)})
                               : QString::number(count);
    return number + u' ' + plural;
}

QDate DateTimeToDate(TDateTime dateTime)
{
    return DateZero.addDays(qint64(std::trunc(dateTime)));
}

QTime DateTimeToTime(TDateTime dateTime)
{
    const double fraction = std::fabs(dateTime - std::trunc(dateTime));
    // Rounding just before midnight can give 86,400,000, which is no valid time of day; the
    // remainder turns it into 0. For example, 0.25 gives 21,600,000, or 06:00.
    const int msecs = int(std::llround(fraction * 86'400'000.0)) % 86'400'000;
    return QTime::fromMSecsSinceStartOfDay(msecs);
}

TDateTime DateToDateTime(const QDate &date)
{
    // An invalid date gives 0, as daysTo does.
    return double(DateZero.daysTo(date));
}
