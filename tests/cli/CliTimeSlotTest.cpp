/*
 * Checks the options that limit a run to files of a certain time, and a few switches of a run. A
 * helper adds the two folders to the options under test, so the cases hold nothing else. The time
 * slot options share one TTimePeriod in the parsed options: the last one given decides its mode
 * and values, while the file time chosen with --timestamp is kept apart from that.
 */
#include "cli/CliOptions.h"

#include <gtest/gtest.h>

namespace
{

// Gives the expected day in the same form as the parsed one, so the two can be compared directly.
TDateTime Date(int y, int m, int d)
{
    return DateToDateTime(QDate(y, m, d));
}

// The folders go after the options. An option that lacks its value would take "src" for it, so the
// cases always supply one.
TCliRequest Parse(QStringList args)
{
    return ParseCommandLine(args << QStringLiteral("src") << QStringLiteral("dst"));
}

// The whole period is compared and not just the field that the option sets. Fields that the option
// does not use must hold their defaults: 0 for both dates, 0.25 for the time of day and 7 for the
// days.
TEST(TimeSlotOptions, EachOptionSetsItsPeriod)
{
    // The time of day is a fraction of 24 hours: 6:30 is 6 * 60 + 30 = 390 minutes of 1440, and
    // the default 0.25 is 6:00. A span may begin and end on the same day.
    const struct {
        QStringList Args;
        TTimeMode Mode;
        TDateTime Dat1, Dat2, DayTime;
        int Days;
    } cases[] = {
        {{"--since=2026-01-05"}, TTimeMode::tmNewer, Date(2026, 1, 5), 0, 0.25, 7},
        {{"--before", "2026-02-28"}, TTimeMode::tmOlder, 0, Date(2026, 2, 28), 0.25, 7},
        {{"--between=2026-01-05,2026-01-05"},
         TTimeMode::tmSpan,
         Date(2026, 1, 5),
         Date(2026, 1, 5),
         0.25,
         7},
        {{"--today-from=6:30"}, TTimeMode::tmToday, 0, 0, 390 / 1440.0, 7},
        {{"--today-from=23:59"}, TTimeMode::tmToday, 0, 0, 1439 / 1440.0, 7},
        {{"--last-days=1"}, TTimeMode::tmLastDays, 0, 0, 0.25, 1},
        {{"--older-than-days=9999"}, TTimeMode::tmPrevDays, 0, 0, 0.25, 9999},
        // Repeated: the last one counts, and the earlier one leaves nothing behind.
        {{"--last-days=3", "--last-days=4"}, TTimeMode::tmLastDays, 0, 0, 0.25, 4},
        {{"--since=2026-01-05", "--before=2026-02-01"},
         TTimeMode::tmOlder,
         0,
         Date(2026, 2, 1),
         0.25,
         7},
        {{"--today-from=6:30", "--last-days=2"}, TTimeMode::tmLastDays, 0, 0, 0.25, 2},
    };
    for (const auto &c : cases) {
        const TCliRequest request = Parse(c.Args);
        ASSERT_EQ(request.What, TCliRequest::Run) << request.Error.toStdString();
        const TTimePeriod &p = request.Options.TimeSlot;
        EXPECT_EQ(p.Mode, c.Mode) << c.Args.join(u' ').toStdString();
        // In the row with --since and then --before, Dat1 has to be 0 again: the two options do
        // not add up to a span.
        EXPECT_EQ(p.Dat1, c.Dat1);
        EXPECT_EQ(p.Dat2, c.Dat2);
        // The fraction comes from a division, so it is compared with a small rounding allowance.
        EXPECT_DOUBLE_EQ(p.DayTime, c.DayTime);
        EXPECT_EQ(p.Days, c.Days);
        // Without --timestamp the time of the last change is the one that counts.
        EXPECT_EQ(p.TmRef, TTimeRef::trModify);
    }
}

// The rows cover wrong forms (a month without its leading zero, a time without a colon), values
// that do not exist (30 February, 24:00, 6:60), a span whose end lies before its start, and day
// counts just outside 1 to 9999.
TEST(TimeSlotOptions, BadValuesAreUsageErrors)
{
    const QStringList cases[] = {
        {"--since=2026-1-5"},
        {"--since=05.01.2026"},
        {"--before=2026-02-30"},
        {"--between=2026-01-06,2026-01-05"},
        {"--between=2026-01-05"},
        {"--today-from=24:00"},
        {"--today-from=6:60"},
        {"--today-from=630"},
        {"--last-days=0"},
        {"--older-than-days=10000"},
        {"--last-days=x"},
        {"--last-days=3", "--since=2026-1-5"}, // a bad later one is an error still
        {"--timestamp=changed"},
    };
    for (const QStringList &args : cases) {
        const TCliRequest request = Parse(args);
        EXPECT_EQ(request.What, TCliRequest::UsageError) << args.join(u' ').toStdString();
        EXPECT_FALSE(request.Error.isEmpty());
    }
}

// The file time is independent of the time slot: it may be given with one, before several or
// alone.
TEST(TimeSlotOptions, TimestampChoosesTheFileTime)
{
    EXPECT_EQ(Parse({"--timestamp=created", "--last-days=2"}).Options.TimeSlot.TmRef,
              TTimeRef::trCreate);
    EXPECT_EQ(Parse({"--timestamp=both"}).Options.TimeSlot.TmRef, TTimeRef::trBoth);
    // A later time slot option keeps the file time chosen before it.
    EXPECT_EQ(Parse({"--timestamp=created", "--since=2026-01-05", "--before=2026-02-01"})
                  .Options.TimeSlot.TmRef,
              TTimeRef::trCreate);
    // Without a time slot it is allowed and selects everything still.
    const TCliRequest alone = Parse({"--timestamp=both"});
    EXPECT_EQ(alone.What, TCliRequest::Run);
    // The file time alone must not narrow the selection.
    EXPECT_EQ(alone.Options.TimeSlot.Mode, TTimeMode::tmAll);
}

TEST(RunOptions, SyncDeleteSourceAndYes)
{
    // The run without switches comes first: it shows that the values checked below come from the
    // switches and are not on by default.
    const TCliRequest plain = Parse({});
    EXPECT_FALSE(plain.Options.Sync);
    EXPECT_FALSE(plain.Options.DeleteSource);
    EXPECT_FALSE(plain.AssumeYes);
    const TCliRequest all = Parse({"--sync", "--delete-source", "-y"});
    EXPECT_TRUE(all.Options.Sync);
    EXPECT_TRUE(all.Options.DeleteSource);
    EXPECT_TRUE(all.AssumeYes);
    EXPECT_TRUE(Parse({"--yes"}).AssumeYes);
}

// The list is kept by hand, so a new option is checked once its name is added here. The search is
// for plain text anywhere in the help.
TEST(RunOptions, HelpNamesEveryOption)
{
    const QString help = UsageText();
    for (const char *option : {"--filter",
                               "--recurse",
                               "--no-recurse",
                               "--duplicates",
                               "--overwrite",
                               "--skip-identical",
                               "--companions",
                               "--rename",
                               "--tolerance",
                               "--ignore-dst",
                               "--sync",
                               "--delete-source",
                               "--yes",
                               "--since",
                               "--before",
                               "--between",
                               "--today-from",
                               "--last-days",
                               "--older-than-days",
                               "--timestamp",
                               "--help",
                               "--version"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(option))) << option;
}

} // namespace
