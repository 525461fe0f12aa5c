// The settings file of the main window: first start, every key there and
// back, the values out of range, files of earlier versions, the histories.

#include "gui/TessaryMainSettings.h"

#include "MainFormFixture.h"
#include "ModalScript.h"
#include "dialogs/NumberEd.h"
#include "platform/IniFile.h"
#include "timeslot/TimePeriod.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace
{

// Checks the main window's settings through its INI file. A test writes the file, opens the window
// so that it loads it, looks at controls or accessors, then destroys the window and compares the
// file's text with what it expects. Saved values are read only after Destroy, since the window
// must have ended before its file is compared. The out-of-range cases share one parameterised test
// that loads and saves without touching a control, and one test without a window calls the date
// and time functions directly, with fixed locales.
QString DateText(int daysFromToday)
{
    return SettingsDateText(QDate::currentDate().addDays(daysFromToday));
}

// The page "Time comparison" is listed among the tabs.
bool TimePageShown(QTabWidget *pages)
{
    // The page is looked up by its object name, so its position among the tabs does not matter. A
    // page that is not found gives index -1, which Qt reports as not visible.
    return pages->isTabVisible(pages->indexOf(pages->findChild<QWidget *>("tsTime")));
}

} // namespace

// Nothing is written to the settings file here before Open, so the values checked are the window's
// own defaults, first in the controls and then in the saved file.
TEST_F(MainFormTest, FirstStartShowsTheDefaultsAndWritesEveryKeyInOrder)
{
    TMainForm &form = Open();
    EXPECT_TRUE(Find<QCheckBox>("cbSubDir")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>("rbNever")->isChecked());
    EXPECT_EQ(Find<TRangeEdit>("reTimeDiff")->Value(), 2);
    EXPECT_TRUE(Find<QRadioButton>("rbRetainRecent")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("cbSync")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("cbSourceDelete")->isChecked());
    for (const char *box : {"cbSkipIdentical", "cbCompanions"})
        EXPECT_FALSE(Find<QCheckBox>(box)->isChecked()) << box;
    EXPECT_EQ(Find<QComboBox>("cbxRename")->currentIndex(), int(TRenameMode::rmCounter));
    for (const char *combo : {"edSource", "edDest"})
        EXPECT_EQ(Find<QComboBox>(combo)->currentText(), QString()) << combo;
    EXPECT_EQ(form.Filter(), "*.*") << "every file, as the command line's default";
    // A widget has the focus only in a window that is shown, so a window still hidden passes too.
    EXPECT_TRUE(Find<QComboBox>("edSource")->hasFocus() || !form.isVisible());
    EXPECT_FALSE(TimePageShown(Find<QTabWidget>("pcOptions")));
    EXPECT_EQ(Find<QTabWidget>("pcOptions")->currentIndex(), 0);
    const TTimePeriod slot = form.TimeSlot();
    EXPECT_EQ(slot.Mode, TTimeMode::tmAll);
    EXPECT_EQ(slot.Days, 7);
    // DayTime is a fraction of a day: 0.25 is six hours, the 06:00:00 expected in the file below.
    EXPECT_DOUBLE_EQ(slot.DayTime, 0.25);
    EXPECT_EQ(DateTimeToDate(slot.Dat1), QDate::currentDate().addDays(-10));
    EXPECT_EQ(DateTimeToDate(slot.Dat2), QDate::currentDate());
    EXPECT_EQ(form.SettingsFile(), IniPath());
    Destroy();

    const QString text = ReadIni();
    const QStringList keys = {"Subdirectories", "Overwrite",  "TimeMargin",    "IgnoreDst",
                              "DeleteSource",   "Duplicates", "SkipIdentical", "Companions",
                              "Rename",         "TimeMode",   "TimeRef",       "Days",
                              "DayTime",        "DateFrom",   "DateTo"};
    qsizetype at = text.indexOf(QStringLiteral("[Config]"));
    ASSERT_GE(at, 0) << text.toStdString();
    for (const QString &key : keys) {
        // The line break before the key and the "=" after it make this match a whole key at the
        // start of a line. The search begins at the key found before, so a key that stands too
        // early is not found and gives -1.
        const qsizetype next = text.indexOf(u'\n' + key + u'=', at);
        EXPECT_GT(next, at) << key.toStdString() << " missing or out of order";
        // A missing key leaves the position where it was (-1 loses against it), so the keys after
        // it are still checked from the last one found and one gap gives one failure.
        at = std::max(at, next);
    }
    EXPECT_EQ(IniValue("Config", "Subdirectories"), "1");
    EXPECT_EQ(IniValue("Config", "Overwrite"), "0");
    EXPECT_EQ(IniValue("Config", "TimeMargin"), "2");
    for (const char *key : {"SkipIdentical", "Companions", "Rename"})
        EXPECT_EQ(IniValue("Config", key), "0") << key;
    EXPECT_EQ(IniValue("Config", "DateFrom"), DateText(-10));
    EXPECT_EQ(IniValue("Config", "DateTo"), DateText(0));
    EXPECT_EQ(IniValue("Config", "DayTime"), "06:00:00") << "ISO, whatever the language";
}

TEST_F(MainFormTest, EveryKeyReadsIntoItsControlAndIsWrittenBackAsItWas)
{
    // The expected texts come from the functions that format settings, so the check after Destroy
    // can compare them letter by letter.
    const QString dayTime = SettingsTimeText(QTime(17, 45, 30));
    const QString from = SettingsDateText(QDate(2026, 3, 1));
    const QString to = SettingsDateText(QDate(2026, 11, 30));
    // Subdirectories=0, TimeMargin=30 and Days=12 differ from the first start's 1, 2 and 7, so a
    // key that is not read shows up as its default. The section [Other] belongs to no control and
    // has to survive the saving.
    WriteIni(QStringLiteral("[Config]\nSubdirectories=0\nOverwrite=1\nTimeMargin=30\n"
                            "IgnoreDst=1\nDeleteSource=1\nBackup=1\nDuplicates=1\nSkipIdentical=1\n"
                            "Companions=1\nRename=1\nTimeMode=3\nTimeRef=1\n"
                            "Days=12\nDayTime=%1\nDateFrom=%2\nDateTo=%3\n[Other]\nKeep=me\n")
                 .arg(dayTime, from, to));
    TMainForm &form = Open();
    EXPECT_FALSE(Find<QCheckBox>("cbSubDir")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>("rbOlder")->isChecked());
    // At the first start, with rbNever checked, this page is hidden; with Overwrite=1 it has to be
    // there.
    EXPECT_TRUE(TimePageShown(Find<QTabWidget>("pcOptions")));
    EXPECT_EQ(form.Tolerance(), 30);
    EXPECT_TRUE(form.IgnoreDst());
    EXPECT_TRUE(form.DeleteSource());
    // Backup has no control checked here; its value is seen through the options handed to a run.
    const TCopyOptionValues run = form.RunOptions(false);
    EXPECT_TRUE(run.Backup);
    EXPECT_TRUE(run.SkipIdentical);
    EXPECT_TRUE(run.Companions);
    EXPECT_EQ(run.Rename, TRenameMode::rmFolder);
    EXPECT_EQ(Find<QComboBox>("cbxRename")->currentIndex(), int(TRenameMode::rmFolder));
    EXPECT_EQ(form.DuplicatePolicy(), TDuplicatePolicy::dpRetainOldest);
    EXPECT_EQ(form.OverwriteMode(), TOverwriteMode::omOlder);
    const TTimePeriod slot = form.TimeSlot();
    // TimeMode=3 is tmSpan and TimeRef=1 is trCreate: the file holds the numbers of the
    // enumerations.
    EXPECT_EQ(slot.Mode, TTimeMode::tmSpan);
    EXPECT_EQ(slot.TmRef, TTimeRef::trCreate);
    EXPECT_EQ(slot.Days, 12);
    EXPECT_EQ(DateTimeToTime(slot.DayTime), QTime(17, 45, 30));
    EXPECT_EQ(DateTimeToDate(slot.Dat1), QDate(2026, 3, 1));
    EXPECT_EQ(DateTimeToDate(slot.Dat2), QDate(2026, 11, 30));
    form.show();
    EXPECT_EQ(Find<QLineEdit>("edTimeSlot")->text(), TimePeriodToStr(slot));
    // Ticked just before the end so that the two checks on synchronisation below can fail: a saved
    // state would put "Sync" into the file or tick the box in the second window.
    Find<QCheckBox>("cbSync")->setChecked(true);
    Destroy();

    const struct {
        const char *Key;
        QString Value;
    } written[] = {
        {"Subdirectories", "0"}, {"Overwrite", "1"},   {"TimeMargin", "30"}, {"IgnoreDst", "1"},
        {"DeleteSource", "1"},   {"Backup", "1"},      {"Duplicates", "1"},  {"SkipIdentical", "1"},
        {"Companions", "1"},     {"Rename", "1"},      {"TimeMode", "3"},    {"TimeRef", "1"},
        {"Days", "12"},          {"DayTime", dayTime}, {"DateFrom", from},   {"DateTo", to}};
    for (const auto &w : written)
        EXPECT_EQ(IniValue("Config", w.Key), w.Value) << w.Key;
    // Saving replaces the window's own keys and keeps sections it does not know.
    EXPECT_EQ(IniValue("Other", "Keep"), "me");
    EXPECT_FALSE(ReadIni().contains(QStringLiteral("Sync")));
    // A second window in the same test, reading the file the first one has just saved.
    Open();
    EXPECT_FALSE(Find<QCheckBox>("cbSync")->isChecked()) << "synchronisation is off at every start";
}

// One case: the lines put under [Config] and the value that one key has after a load and a save.
struct OutOfRange {
    std::string Name;
    // Each line ends with its own line break; a case may set more than one key.
    QString Lines;
    // The key that is compared, which need not be the one with the bad value: a bad DayTime is
    // seen in TimeMode.
    const char *Key;
    QString WrittenBack;
};

// GoogleTest finds this function by the type of its argument and prints the case's name instead of
// the bytes of the struct.
void PrintTo(const OutOfRange &value, std::ostream *out)
{
    *out << value.Name;
}

class MainFormOutOfRangeTest : public MainFormTest, public testing::WithParamInterface<OutOfRange>
{
};

// No control is touched between Open and Destroy, so the saved value shows how the loaded one was
// taken.
TEST_P(MainFormOutOfRangeTest, ValueIsTakenByTheRuleOfItsKey)
{
    WriteIni(QStringLiteral("[Config]\n") + GetParam().Lines);
    Open();
    Destroy();
    EXPECT_EQ(IniValue("Config", GetParam().Key), GetParam().WrittenBack);
}

// Each key has its own rule. TimeMargin is clamped, 0 to 1 and 9000 to 7200. TimeMode keeps the
// low byte, 259 = 256 + 3 giving 3, and then 7 stays while 9 becomes 0. Overwrite=-1 comes back as
// -1, but Rename=-1 becomes 0. In the last two cases the unreadable text is in DayTime or DateTo,
// and TimeMode falls back to 0.
INSTANTIATE_TEST_SUITE_P(
    Settings, MainFormOutOfRangeTest,
    testing::Values(
        OutOfRange{"OverwriteAbove2IsAlways", "Overwrite=5\n", "Overwrite", "2"},
        OutOfRange{"NegativeOverwriteSelectsNone", "Overwrite=-1\n", "Overwrite", "-1"},
        OutOfRange{"OverwriteNoNumberIsNever", "Overwrite=abc\n", "Overwrite", "0"},
        OutOfRange{"Duplicates5IsAll", "Duplicates=5\n", "Duplicates", "2"},
        OutOfRange{"RenameUnknownIsCounter", "Rename=2\n", "Rename", "0"},
        OutOfRange{"RenameNegativeIsCounter", "Rename=-1\n", "Rename", "0"},
        OutOfRange{"RenameNoNumberIsCounter", "Rename=folder\n", "Rename", "0"},
        OutOfRange{"SkipIdenticalAnyNumberButZeroIsOn", "SkipIdentical=7\n", "SkipIdentical", "1"},
        OutOfRange{"TimeMode9IsAll", "TimeMode=9\n", "TimeMode", "0"},
        OutOfRange{"TimeMode7Stays", "TimeMode=7\n", "TimeMode", "7"},
        OutOfRange{"TimeModeLowByte", "TimeMode=259\n", "TimeMode", "3"},
        OutOfRange{"TimeRefOutsideKept", "TimeRef=5\n", "TimeRef", "5"},
        OutOfRange{"TimeMarginBelowRange", "TimeMargin=0\n", "TimeMargin", "1"},
        OutOfRange{"TimeMarginAboveRange", "TimeMargin=9000\n", "TimeMargin", "7200"},
        OutOfRange{"DaysNoNumberIsDefault", "Days=x\n", "Days", "7"},
        OutOfRange{"BadDayTimeGivesAllFiles", "TimeMode=3\nDayTime=noon\n", "TimeMode", "0"},
        OutOfRange{"BadDateToGivesAllFiles", "TimeMode=5\nDateTo=someday\n", "TimeMode", "0"}),
    ByName());

TEST_F(MainFormTest, AnUnreadableDateKeepsTheInitialDatesFromThereOn)
{
    // DateTo is a good date on purpose: it comes after the unreadable DateFrom and must not be
    // taken either.
    WriteIni(QStringLiteral("[Config]\nTimeMode=3\nDateFrom=31.31.31x\nDateTo=%1\n")
                 .arg(SettingsDateText(QDate(2026, 5, 5))));
    TMainForm &form = Open();
    const TTimePeriod slot = form.TimeSlot();
    EXPECT_EQ(slot.Mode, TTimeMode::tmAll);
    // These are not the dates of a first start, where Dat1 lies ten days back.
    EXPECT_EQ(DateTimeToDate(slot.Dat1), QDate::currentDate().addDays(-1461));
    EXPECT_EQ(DateTimeToDate(slot.Dat2), QDate::currentDate());
}

TEST_F(MainFormTest, AFileWithTwoDigitYearsReadsInThisCenturyAndIsWrittenWithFour)
{
    // The user's date order with a two-digit year, as earlier versions wrote it.
    const QLocale locale = QLocale::system();
    // The format follows the system's locale, so the test runs with any date order; for dd.MM.yyyy
    // the text written for 15 March is 15.03.26.
    QString shortFormat = SettingsDateFormat(locale);
    shortFormat.replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
    // Both days are above 12, so a reader that swaps day and month cannot pass.
    WriteIni(QStringLiteral("[Config]\nTimeMode=3\nDateFrom=%1\nDateTo=%2\n")
                 .arg(locale.toString(QDate(2026, 3, 15), shortFormat),
                      locale.toString(QDate(2026, 12, 24), shortFormat)));
    TMainForm &form = Open();
    EXPECT_EQ(form.TimeSlot().Mode, TTimeMode::tmSpan);
    EXPECT_EQ(DateTimeToDate(form.TimeSlot().Dat1), QDate(2026, 3, 15));
    EXPECT_EQ(DateTimeToDate(form.TimeSlot().Dat2), QDate(2026, 12, 24));
    Destroy();
    EXPECT_TRUE(IniValue("Config", "DateFrom").contains(QStringLiteral("2026")));
}

TEST(SettingsDatesTest, DatesAreIsoAndTheLocalesOrderAndTwoDigitYearsStillRead)
{
    // Fixed locales instead of the system's, so the results do not depend on the machine.
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(SettingsDateText(QDate(2026, 3, 15)), "2026-03-15");
    EXPECT_EQ(SettingsTimeText(QTime(6, 5, 4)), "06:05:04");
    // An ISO text reads the same under every language.
    for (const QLocale &locale : {german, american, QLocale::c()}) {
        EXPECT_EQ(ReadSettingsDate("2026-03-15", locale), QDate(2026, 3, 15));
        EXPECT_EQ(ReadSettingsTime("06:05:04", locale), QTime(6, 5, 4));
    }
    EXPECT_EQ(ReadSettingsDate("15.03.2026", german), QDate(2026, 3, 15));
    EXPECT_EQ(ReadSettingsDate("3/15/2026", american), QDate(2026, 3, 15));
    EXPECT_EQ(ReadSettingsDate("15.03.26", german), QDate(2026, 3, 15));
    EXPECT_EQ(ReadSettingsDate("3/15/26", american), QDate(2026, 3, 15));
    const int thisYear = QDate::currentDate().year();
    // A two-digit year that would lie 60 years ahead belongs to the past century. In 2026 this is
    // (2026 + 60) % 100 = 86, and 01.01.86 has to read as 1986, which is 2026 + 60 - 100. The text
    // is padded to two digits for years such as 05.
    const int farAhead = (thisYear + 60) % 100;
    EXPECT_EQ(ReadSettingsDate(QStringLiteral("01.01.%1").arg(farAhead, 2, 10, QChar(u'0')), german)
                  .year(),
              thisYear + 60 - 100);
    // A bare number and an empty text are no dates; the reader answers with an invalid QDate,
    // which callers have to expect.
    EXPECT_EQ(ReadSettingsDate("1920", german), QDate());
    EXPECT_EQ(ReadSettingsDate("", german), QDate());
    // Seconds may be left out and then count as zero.
    EXPECT_EQ(ReadSettingsTime("06:00", german), QTime(6, 0));
    EXPECT_EQ(ReadSettingsTime(american.toString(QTime(23, 5, 9), "h:mm:ss AP"), american),
              QTime(23, 5, 9))
        << "an earlier version's time in the locale's long format";
    EXPECT_EQ(ReadSettingsTime("late", american), QTime());
}

TEST_F(MainFormTest, HistoriesReadFiftyShowTheTopEntryAndKeepFifteen)
{
    QString text = QStringLiteral("[Source]\n");
    // Sixty entries, more than the fifty that are read; arg puts the number into both places
    // marked %1.
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("History%1=/data/folder%1\n").arg(i);
    text += QStringLiteral("[Filter]\nHistory0=*.jpg;*.png\n");
    WriteIni(text);
    Open();
    auto *source = Find<QComboBox>("edSource");
    EXPECT_EQ(source->count(), 50);
    EXPECT_EQ(source->currentText(), "/data/folder0");
    EXPECT_EQ(Find<QComboBox>("edFilter")->currentText(), "*.jpg;*.png");
    // The file has no [Dest] section, so this history is empty and so is its field.
    EXPECT_EQ(Find<QComboBox>("edDest")->currentText(), QString());
    Destroy();
    // Fifteen entries are History0 to History14. The file had a History15 before, so saving also
    // has to remove the old keys beyond the limit.
    EXPECT_EQ(IniValue("Source", "History14"), "/data/folder14");
    EXPECT_EQ(IniValue("Source", "History15"), "<missing>");
    EXPECT_EQ(IniValue("Filter", "History0"), "*.jpg;*.png");
}

// A settings file too big to read: the window starts with the defaults, says
// so in its log, and leaves the file as it was when it ends.
TEST_F(MainFormTest, ASettingsFileThatIsNotReadIsNamedAndLeftAsItWas)
{
    const QByteArray settings = "[Config]\nSubdirectories=0\n[Source]\nHistory0=/data/photos\n";
    // The real settings come first and would untick cbSubDir and fill edSource if they were read.
    // The line breaks alone reach the limit, so the file exceeds it by the length of the settings.
    const QByteArray tooLarge = settings + QByteArray(IniFileSizeLimit, '\n');
    WriteIni(QString::fromLatin1(tooLarge));
    Open();
    EXPECT_TRUE(Find<QCheckBox>("cbSubDir")->isChecked());
    EXPECT_EQ(Find<QComboBox>("edSource")->currentText(), QString());
    EXPECT_EQ(FForm->LogLines(),
              QStringList({IniPath() + " is larger than 16 MiB; it is not read",
                           "The window starts with the default settings and does not save them"}));
    // Gives the window a change that it would otherwise save to the source history; the file must
    // still be the same byte for byte.
    Find<QComboBox>("edSource")->setEditText("/data/new");
    Destroy();
    EXPECT_EQ(TempTree::Read(IniPath()), tooLarge);
}

TEST_F(MainFormTest, ASettingsFileLinkedToADeviceIsNotReadNorReplaced)
{
    // The folder has to exist before a link can be made in it.
    QDir().mkpath(Tree.Path(QStringLiteral("config/Velmora")));
    // MakeLink takes a path relative to the test's tree, so the tree's path and the slash after it
    // are cut off. Reading /dev/zero never reaches an end, so a window that tried to read it whole
    // would not come up.
    Tree.MakeLink(IniPath().mid(Tree.Path().size() + 1), QStringLiteral("/dev/zero"));
    Open();
    EXPECT_EQ(FForm->LogLines().value(0), IniPath() + " is not a regular file; it is not read");
    Destroy();
    // Still a link to the device, so the end of the window has not put a regular file in its
    // place.
    EXPECT_EQ(QFileInfo(IniPath()).symLinkTarget(), QStringLiteral("/dev/zero"));
}
