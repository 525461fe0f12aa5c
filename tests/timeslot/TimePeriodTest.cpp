/*
 * Checks which times pass a TTimePeriod, how that applies to files on disk, and how a period is
 * put into words. Times are day counts in floating point, with the time of day as the fraction.
 * The table tests hand in a fixed "today", while the file tests let the current day be read at the
 * call. The description tests change the language of the whole process and set it back to English.
 */
#include "timeslot/TimePeriod.h"

#include "TempTree.h"
#include "platform/Translation.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

// The locale of the descriptions; set before Qt first reads it.
const bool LocaleSet = [] {
    // Runs while static variables are initialised, before main and so before a test can make Qt
    // read the locale. The constant exists only to get this call made.
    qputenv("LC_ALL", TEST_LOCALE);
    return true;
}();

constexpr TDateTime Day = 46000; // a fixed "today" for the table tests
constexpr TDateTime OneSecond = 1.0 / 86400;
// A value near 46000 still resolves far less than a millisecond, so taking one off moves it to the
// other side of a bound and is not lost in rounding.
constexpr TDateTime OneMSec = 1.0 / 86400000;

// Fills the fields for every mode: equal dates make tmSpan a single day, 0.25 lets tmToday begin
// at 06:00, and the modes that count days go back one day.
TTimePeriod Period(TTimeMode mode)
{
    TTimePeriod period;
    period.Mode = mode;
    period.Dat1 = Day - 10;
    period.Dat2 = Day - 10;
    period.DayTime = 0.25;
    period.Days = 1;
    return period;
}

struct InPeriodCase {
    TTimeMode Mode;
    TDateTime T;
    bool Passes;
};

// GoogleTest finds this function by its name and uses it to show the parameter. A time of Day - 10
// is printed as "at today-10".
void PrintTo(const InPeriodCase &c, std::ostream *out)
{
    *out << "mode " << int(c.Mode) << " at today" << std::showpos << (c.T - Day);
}

class InPeriod : public testing::TestWithParam<InPeriodCase>
{
};

TEST_P(InPeriod, AgainstFixedToday)
{
    const auto &c = GetParam();
    EXPECT_EQ(IsInTimePeriod(Period(c.Mode), c.T, Day), c.Passes) << c.T;
}

// tmOlder and tmNewer part at the same instant, 45990.0, which belongs to tmNewer. tmLastDays and
// tmPrevDays part at 45999.0, the start of yesterday, whatever the time of day. So each pair
// leaves no gap and no overlap. tmUpdate and tmPrompt let even today fail.
INSTANTIATE_TEST_SUITE_P(Modes, InPeriod,
                         testing::Values(
                             // A span of one day holds that day from 00:00 to its last instant.
                             InPeriodCase{TTimeMode::tmSpan, Day - 10, true},
                             InPeriodCase{TTimeMode::tmSpan, Day - 10 + 1 - OneSecond, true},
                             InPeriodCase{TTimeMode::tmSpan, Day - 9, false},
                             InPeriodCase{TTimeMode::tmSpan, Day - 10 - OneMSec, false},
                             // "Before" excludes its own day.
                             InPeriodCase{TTimeMode::tmOlder, Day - 10, false},
                             InPeriodCase{TTimeMode::tmOlder, Day - 10 - OneMSec, true},
                             InPeriodCase{TTimeMode::tmNewer, Day - 10, true},
                             InPeriodCase{TTimeMode::tmNewer, Day + 1000, true},
                             InPeriodCase{TTimeMode::tmNewer, Day - 10 - OneMSec, false},
                             // Today from 06:00, with no upper bound.
                             InPeriodCase{TTimeMode::tmToday, Day + 0.25, true},
                             InPeriodCase{TTimeMode::tmToday, Day + 0.25 - OneSecond, false},
                             InPeriodCase{TTimeMode::tmToday, Day - 1 + 23.0 / 24, false},
                             InPeriodCase{TTimeMode::tmToday, Day + 1, true},
                             // One day back: today and yesterday pass, the day before does not.
                             InPeriodCase{TTimeMode::tmLastDays, Day - 1, true},
                             InPeriodCase{TTimeMode::tmLastDays, Day - 1 + 0.99, true},
                             InPeriodCase{TTimeMode::tmLastDays, Day - 2 + 0.99, false},
                             InPeriodCase{TTimeMode::tmPrevDays, Day - 2 + 0.99, true},
                             InPeriodCase{TTimeMode::tmPrevDays, Day - 1, false},
                             InPeriodCase{TTimeMode::tmAll, 0, true},
                             InPeriodCase{TTimeMode::tmUpdate, Day, false},
                             InPeriodCase{TTimeMode::tmPrompt, Day, false}));

TEST(InPeriod, ZeroDays)
{
    TTimePeriod period = Period(TTimeMode::tmLastDays);
    // With zero days the border moves to the start of today: 46000.1 is within the last days and
    // 45999.5 before them.
    period.Days = 0;
    EXPECT_TRUE(IsInTimePeriod(period, Day + 0.1, Day));
    EXPECT_FALSE(IsInTimePeriod(period, Day - 0.5, Day));
    period.Mode = TTimeMode::tmPrevDays;
    EXPECT_TRUE(IsInTimePeriod(period, Day - 0.5, Day));
    EXPECT_FALSE(IsInTimePeriod(period, Day, Day));
}

// A found file whose times are set on disk.
TSearchRec Entry(const QString &path)
{
    TSearchRec rec;
    // An ASSERT cannot be used in a function that returns a value, so a failed call is reported
    // and the test goes on.
    EXPECT_EQ(StatPath(path, true, rec.Stat), 0);
    rec.Name = path.section(u'/', -1);
    return rec;
}

TEST(FileInPeriod, ModificationAndCreationTimes)
{
    TempTree tree;
    // Modified long ago; created (or, without birth times, modified) ... also long ago.
    const QString old = tree.MakeFile(QStringLiteral("old.txt"), "x", int64_t{86400} * 365 * 20);
    const QString fresh = tree.MakeFile(QStringLiteral("fresh.txt"), "x");
    TTimePeriod period;
    period.Mode = TTimeMode::tmLastDays;
    period.Days = 2;
    // The time of "old.txt" is 20 times 365 days after the start of 1970, late in 1989. It fails
    // although the file was just created, so a period with its default reference goes by the
    // modification time.
    EXPECT_FALSE(IsFileInTimePeriod(period, Entry(old)));
    EXPECT_TRUE(IsFileInTimePeriod(period, Entry(fresh)));

    // The file was created now but modified twenty years ago: the creation
    // time passes where the file system keeps it.
    TSearchRec rec = Entry(old);
    // The modification time was set far back, so equal seconds mean that it stands in for a
    // missing creation time. The expectations below follow from this, and the test works on either
    // kind of file system.
    const bool hasBirthTime = rec.Stat.BirthTime.Sec != rec.Stat.MTime.Sec;
    period.TmRef = TTimeRef::trBoth;
    // With trBoth one passing time is enough: the one from 1989 fails, the creation time passes if
    // there is one.
    EXPECT_EQ(IsFileInTimePeriod(period, rec), hasBirthTime);
    period.TmRef = TTimeRef::trCreate;
    EXPECT_EQ(IsFileInTimePeriod(period, rec), hasBirthTime);
    period.Mode = TTimeMode::tmPrevDays; // swapped: only the modification time passes
    // The reference is still trCreate. A real creation time is too recent to pass; without one the
    // time from 1989 is used and passes.
    EXPECT_EQ(IsFileInTimePeriod(period, rec), !hasBirthTime);
    period.TmRef = TTimeRef::trModify;
    EXPECT_TRUE(IsFileInTimePeriod(period, rec));
}

TEST(FileInPeriod, RealTodayIsReadAtTheCall)
{
    TempTree tree;
    const QString now = tree.MakeFile(QStringLiteral("now.txt"), "x");
    const QString yesterday =
        tree.MakeFile(QStringLiteral("yesterday.txt"), "x", time(nullptr) - 86400);
    TTimePeriod period = Period(TTimeMode::tmToday);
    // Period sets 06:00 as the start of today, and a run earlier in the morning would then fail.
    // Zero counts from midnight.
    period.DayTime = 0;
    EXPECT_TRUE(IsFileInTimePeriod(period, Entry(now)));
    EXPECT_FALSE(IsFileInTimePeriod(period, Entry(yesterday)));
}

TEST(FileInPeriod, AllPassesWithoutLookingAtTimes)
{
    // The mode is left at its default, and the record has never been filled from disk; the answer
    // must not depend on its contents.
    TSearchRec rec; // no times at all
    TTimePeriod period;
    period.TmRef = TTimeRef::trCreate;
    EXPECT_TRUE(IsFileInTimePeriod(period, rec));
}

// Dates and times in the language of the texts, not in the locale of the
// environment (German here): English texts with English dates.
TEST(Description, EveryModeInTheLanguageOfTheTexts)
{
    const TDateTime jan5 = DateToDateTime(QDate(2026, 1, 5));
    TTimePeriod period;
    period.Dat1 = jan5;
    period.Dat2 = jan5 + 30;
    // 390 of the day's 1440 minutes, which is 6:30.
    period.DayTime = (6 * 60 + 30) / 1440.0;
    period.Days = 7;
    // tmNewer names the first date and tmOlder the second, 30 days later. The reference adds "[C]"
    // or "[B]", and nothing for trModify. tmAll drops the mark even with trBoth, while tmUpdate
    // has no text of its own but keeps it.
    const struct {
        TTimeMode Mode;
        TTimeRef Ref;
        const char *English, *German;
    } cases[] = {
        {TTimeMode::tmAll, TTimeRef::trBoth, "all", "alle"},
        {TTimeMode::tmNewer, TTimeRef::trModify, "from 1/5/26", "ab 05.01.26"},
        {TTimeMode::tmOlder, TTimeRef::trCreate, "to 2/4/26[C]", "bis 04.02.26[C]"},
        {TTimeMode::tmSpan, TTimeRef::trModify, "from 1/5/26 to 2/4/26",
         "von 05.01.26 bis 04.02.26"},
        {TTimeMode::tmToday, TTimeRef::trModify, "today from 6:30:00 AM", "heute ab 06:30:00"},
        {TTimeMode::tmLastDays, TTimeRef::trBoth, "not older than 7 days[B]",
         "nicht älter als 7 Tage[B]"},
        {TTimeMode::tmPrevDays, TTimeRef::trModify, "older than 7 days", "älter als 7 Tage"},
        {TTimeMode::tmUpdate, TTimeRef::trModify, "", ""},
        {TTimeMode::tmUpdate, TTimeRef::trBoth, "[B]", "[B]"},
    };
    // The German texts are in this domain, and resource strings are looked up only in registered
    // ones.
    gnugettext::AddDomainForResourceString(gnugettext::UnitsDomain);
    for (const bool german : {false, true}) {
        gnugettext::UseLanguage(german ? "de" : "en");
        for (const auto &c : cases) {
            period.Mode = c.Mode;
            period.TmRef = c.Ref;
            EXPECT_EQ(TimePeriodToStr(period), QString::fromUtf8(german ? c.German : c.English));
        }
    }
    gnugettext::UseLanguage("en");
}

TEST(Description, CountWithUnit)
{
    const QString day = QStringLiteral("day");
    const QString days = QStringLiteral("days");
    EXPECT_EQ(CountWithUnit(day, days, 1, true), QStringLiteral("1 day"));
    EXPECT_EQ(CountWithUnit(day, days, 0, true), QStringLiteral("0 days"));
    // The singular goes with exactly 1; zero and negative counts take the plural.
    EXPECT_EQ(CountWithUnit(day, days, -3, true), QStringLiteral("-3 days"));
    EXPECT_EQ(CountWithUnit(day, days, 9999, true), QStringLiteral("9999 days"));
    // Grouping starts at five digits, so 9999 above stays plain. The dot comes from the German
    // locale, although the unit is English.
    EXPECT_EQ(CountWithUnit(day, days, 10000, true), QStringLiteral("10.000 days"));
    EXPECT_EQ(CountWithUnit(day, days, 10000, false), QStringLiteral("10000 days"));
}

TEST(DateConversion, RoundTrips)
{
    // Day 0 is 30 December 1899, which puts the start of 1970 at 25569. The ten years to 1980 hold
    // two leap days, and 25569 + 3652 gives 29221.
    EXPECT_EQ(DateTimeToDate(25569.0), QDate(1970, 1, 1));
    EXPECT_EQ(DateToDateTime(QDate(1980, 1, 1)), 29221.0);
    // Only the fraction counts for the time: 0.75 of 24 hours is 18:00.
    EXPECT_EQ(DateTimeToTime(46000.75), QTime(18, 0));
}

} // namespace
