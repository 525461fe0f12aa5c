/*
 * Checks the conversions between three time scales: FILETIME as an unsigned count of 100 ns ticks
 * from 1601, TDateTime as a double counting days from 1899-12-30, and Unix seconds. Expected
 * values are built from the tick constants or written as plain day numbers. Tests that need a
 * known offset derive from ZoneTest, which changes TZ for the whole process and puts it back in
 * TearDown. The last test takes real files through TDirListing and TDirSearch into
 * GetSearchRecInfo.
 */
#include "fileops/FileTimes.h"

#include "TempTree.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace
{

constexpr FILETIME Second = 10'000'000;
constexpr FILETIME Day = 86'400 * Second;
// There are 134,774 days from 1601-01-01 to 1970-01-01, and 134,774 * 86,400 * 10,000,000 gives
// this tick count.
constexpr FILETIME Unix1970 = 116'444'736'000'000'000;
constexpr double OneSecond = 1.0 / 86'400;

// The sum is made in signed arithmetic so that seconds before 1970 work: FromUnix(-86'400) is
// Unix1970 - Day.
FILETIME FromUnix(int64_t seconds)
{
    return FILETIME(int64_t(Unix1970) + seconds * int64_t(Second));
}

// Runs a test in a fixed time zone, given in the POSIX TZ form.
class ZoneTest : public testing::Test
{
protected:
    // TZ is set and put back while the test's thread is the only one.
    void UseZone(const char *zone)
    {
        // Only the first call saves TZ. A test may switch zones several times, and a later save
        // would store the test's own zone as the one to restore.
        if (!FHadSaved) {
            const char *old = getenv("TZ");
            FSaved = old ? std::optional<std::string>(old) : std::nullopt;
            FHadSaved = true;
        }
        setenv("TZ", zone, 1); // NOLINT(concurrency-mt-unsafe)
        // The C library takes over a changed TZ for certain only after tzset, so it follows both
        // the change here and the restoring in TearDown.
        tzset();
    }
    void TearDown() override
    {
        if (!FHadSaved)
            return;
        if (FSaved)
            setenv("TZ", FSaved->c_str(), 1); // NOLINT(concurrency-mt-unsafe)
        else
            unsetenv("TZ"); // NOLINT(concurrency-mt-unsafe)
        tzset();
    }

private:
    // Empty when TZ was not set at all, which differs from a TZ set to an empty string; TearDown
    // then removes the variable instead of setting it.
    std::optional<std::string> FSaved;
    bool FHadSaved = false;
};

} // namespace

TEST(FileTimeConversion, UtcValuesAndRoundTrips)
{
    struct Case {
        FILETIME FileTime;
        TDateTime DateTime;
    };
    // In the sixth case the instant lies 0.75 day before day zero. Its whole day is -1
    // (1899-12-29) and its time of day 0.25, so the value is -1.25 and not -0.75.
    const Case cases[] = {
        {Unix1970, 25569.0},
        {FromUnix(315'532'800), 29221.0}, // 1980-01-01
        {Unix1970 + Day + Second * 6 * 3600, 25570.25},
        {Unix1970 + Second / 2, 25569.0 + 0.5 * OneSecond},
        {Unix1970 - 25569 * Day, 0.0},
        // Before 1899-12-30 the day counts down but the time of day still counts up.
        {Unix1970 - 25570 * Day + Second * 6 * 3600, -1.25},
        {0, -109'205.0}, // 1601-01-01
    };
    for (const auto &c : cases) {
        // A value no case expects, so a conversion that returns true without storing a result is
        // noticed.
        TDateTime dt = -1e9;
        EXPECT_TRUE(FileTimeToUtcDateTime(c.FileTime, dt)) << c.FileTime;
        EXPECT_DOUBLE_EQ(dt, c.DateTime) << c.FileTime;
    }
}

TEST(FileTimeConversion, UnconvertibleTimes)
{
    TDateTime dt = 0;
    EXPECT_FALSE(FileTimeToUtcDateTime(UINT64_MAX, dt));
    EXPECT_NEAR(dt, NowLocal(), 2 * OneSecond) << "falls back to now";
    EXPECT_FALSE(FileTimeToLocalDateTime(UINT64_MAX, dt));

    // The last day of the date-time range converts, the day after does not.
    const FILETIME year10000 = (2'958'466 + 109'205) * Day; // 10000-01-01, counted from 1601
    EXPECT_TRUE(FileTimeToUtcDateTime(year10000 - Second, dt));
    EXPECT_FALSE(FileTimeToUtcDateTime(year10000, dt));

    // The Def variant gives 1980-01-01 (29221.0) for a time it cannot convert, with no zone offset
    // added, so the comparison can be exact in whatever zone the test runs.
    for (FILETIME ft : {UINT64_MAX, uint64_t(INT64_MAX) + 1, year10000})
        EXPECT_EQ(FileTimeToLocalDateTimeDef(ft), 29221.0) << ft;
}

TEST(FileTimeConversion, UnixSecondsRoundHalfToEven)
{
    struct Case {
        TDateTime DateTime;
        int64_t Seconds;
    };
    // Fractions of 1/256 day are exact in binary, so the halves are true halves: 337.5 goes up to
    // 338 and 1012.5 down to 1012, both even.
    const Case cases[] = {
        {25569.0, 0},
        {25569.0 + OneSecond, 1},
        {25569.0 - OneSecond, -1},
        {25570.0, 86'400},
        {25569.0 + 0.4 * OneSecond, 0},
        {25569.0 + 0.6 * OneSecond, 1},
        // Exactly halfway: 1/256 day is 337.5 s, 3/256 day 1012.5 s.
        {25569.0 + 1.0 / 256, 338},
        {25569.0 + 3.0 / 256, 1012},
        {25569.0 - 1.0 / 256, -338},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateTimeToUnixSeconds(c.DateTime), c.Seconds) << c.DateTime;

    EXPECT_EQ(FileTimeToUnixSeconds(Unix1970), 0);
    EXPECT_EQ(FileTimeToUnixSeconds(FromUnix(1'234'567'890)), 1'234'567'890);
    EXPECT_EQ(FileTimeToUnixSeconds(FromUnix(-86'400)), -86'400);
}

TEST_F(ZoneTest, LocalTimeUsesTheOffsetInEffectNow)
{
    // POSIX counts the offset westward, so "XYZ-2" is two hours east of UTC and gives +7200.
    UseZone("XYZ-2");
    EXPECT_EQ(UtcOffsetNow(), 7200);
    TDateTime dt = 0;
    ASSERT_TRUE(FileTimeToLocalDateTime(Unix1970, dt));
    EXPECT_DOUBLE_EQ(dt, 25569.0 + 2.0 / 24);
    EXPECT_DOUBLE_EQ(FileTimeToLocalDateTimeDef(Unix1970), 25569.0 + 2.0 / 24);
    EXPECT_NEAR(NowLocal(), 25569.0 + double(time(nullptr) + 7200) / 86'400, 2 * OneSecond);

    // With daylight saving, summer and winter times both take today's offset.
    UseZone("CET-1CEST,M3.5.0,M10.5.0/3");
    // The offset is asked for, not written down, because it depends on the day the test runs: 3600
    // in winter, 7200 in summer.
    const double offset = double(UtcOffsetNow()) / 86'400;
    const FILETIME january = FromUnix(1'704'067'200); // 2024-01-01 00:00 UTC
    const FILETIME july = FromUnix(1'719'792'000);    // 2024-07-01 00:00 UTC
    EXPECT_DOUBLE_EQ(FileTimeToLocalDateTimeDef(january), 45292.0 + offset);
    EXPECT_DOUBLE_EQ(FileTimeToLocalDateTimeDef(july), 45474.0 + offset);

    // West of Greenwich the first hours of 1601 have no local time.
    UseZone("XYZ+5");
    // One second after the start of 1601, less five hours, would be a negative tick count.
    EXPECT_FALSE(FileTimeToLocalDateTime(Second, dt));
    EXPECT_EQ(FileTimeToLocalDateTimeDef(Second), 29221.0);
}

TEST(GetSearchRecInfo, FillsTheRecordFromAFoundEntry)
{
    TempTree tree;
    const QString file = tree.MakeFile(QStringLiteral("file.txt"), "12345", 1'000'000'000);
    tree.MakeLink(QStringLiteral("link.txt"), file);
    TDirListing listing;
    ASSERT_EQ(listing.Read(tree.Path()), 0);
    TDirSearch search(listing);
    TSearchRec rec;

    ASSERT_TRUE(search.FindFirst(QStringLiteral("file.txt"), FilesOnlyAttributes, rec));
    TFileInfo info;
    GetSearchRecInfo(rec, info);
    EXPECT_EQ(info.Name, QStringLiteral("file.txt"));
    EXPECT_EQ(info.Attr, faArchive);
    EXPECT_EQ(info.Size, 5);
    EXPECT_EQ(info.FileTime, FromUnix(1'000'000'000));
    EXPECT_DOUBLE_EQ(info.DateTime, FileTimeToLocalDateTimeDef(FromUnix(1'000'000'000)));
    EXPECT_EQ(info.Res, 0u);
    // The birth time where the file system keeps one (just now), else the modification time.
    EXPECT_TRUE(std::fabs(info.CreationTime - NowLocal()) < 60 * OneSecond ||
                info.CreationTime == info.DateTime)
        << info.CreationTime;

    // The link's target supplies size and time, as the 5 bytes and the old modification time show;
    // only the attribute and Res tell the link from the file.
    ASSERT_TRUE(search.FindFirst(QStringLiteral("link.txt"), FilesOnlyAttributes, rec));
    GetSearchRecInfo(rec, info);
    EXPECT_EQ(info.Attr, faArchive | faSymLink);
    EXPECT_EQ(info.Size, 5);
    EXPECT_EQ(info.FileTime, FromUnix(1'000'000'000));
    EXPECT_EQ(info.Res, 0xA000000Cu);
}
