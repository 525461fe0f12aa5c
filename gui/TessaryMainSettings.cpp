// The settings of the main window: read once when it is created, written
// once when it is destroyed.

#include "gui/TessaryMainSettings.h"

#include "dialogs/ShellDirDlgHistory.h"
#include "dialogs/TranslateComponent.h"
#include "engine/RunTexts.h"
#include "fileops/PathUtils.h"
#include "fileops/SystemErrors.h"
#include "frame/Histories.h"
#include "frame/InitProg.h"
#include "frame/VersionInfo.h"
#include "gui/DuplicatesPage.h"
#include "gui/LogListModel.h"
#include "gui/OptionsPage.h"
#include "gui/OverwriteBox.h"
#include "gui/TessaryMain.h"
#include "gui/TimePage.h"
#include "platform/IniFile.h"
#include "platform/LocaleFormats.h"
#include "platform/PathCodec.h"
#include "platform/Translation.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QTabWidget>
#include <cstdio>

namespace
{

namespace Key
{
// These names are repeated as plain text in WriteConfig's keyOrder. A key renamed here alone would
// leave its old name in a new file with an empty value, and a value stored under the old name
// would no longer be read.
const QString TimeMode = QStringLiteral("TimeMode");
const QString TimeRef = QStringLiteral("TimeRef");
const QString Days = QStringLiteral("Days");
const QString DayTime = QStringLiteral("DayTime");
const QString DateFrom = QStringLiteral("DateFrom");
const QString DateTo = QStringLiteral("DateTo");
const QString HistoryPrefix = QStringLiteral("History");
const QString SourceHistory = QStringLiteral("Source");
const QString FilterHistory = QStringLiteral("Filter");
const QString DestHistory = QStringLiteral("Dest");
} // namespace Key

constexpr const char *ProgramTitle = "Tessary";
constexpr const char *FallbackVersion = "2.1";
constexpr const char *MainCaption = N_("Copy files into one folder");
constexpr const char *UnsavedDefaults =
    N_("The window starts with the default settings and does not save them");
constexpr int KeptVersionComponents = 3;
// ReadTimeSlot takes a larger number as mode 0, so a mode added to TTimeMode above 7 needs this
// raised too, or it is lost at the next start.
constexpr int HighestTimeMode = 7;
// Days before today for Dat1 as FormCreate sets it, which outlasts ReadTimeSlot only when that
// stops at an unreadable day time or start date. For a missing DateFrom key DefaultDaysBack counts
// instead.
constexpr int InitialDaysBack = 1461;
constexpr int DefaultDaysBack = 10;

// A format with its unquoted "yy" runs of fewer than four letters widened to "yyyy".
QString WidenYear(const QString &format)
{
    // Each quote flips the state, so a doubled quote flips it twice and leaves it as it was.
    // "d.M.yy" becomes "d.M.yyyy", while a y inside quotes is copied as text.
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u'y') {
            result += c;
            ++i;
            continue;
        }
        qsizetype run = 0;
        while (i < format.size() && format[i] == u'y') {
            ++run;
            ++i;
        }
        result += QString(run >= 4 ? run : 4, u'y');
    }
    return result;
}

// The year of a two-digit year in the window around the current year.
int CenturyWindowYear(int twoDigits)
{
    // In 2026 first is 1977 and its century 1900: 77 gives 1977 and stays, 76 gives 1976, lies
    // before the window and moves to 2076. This holds for input from 0 to 99, which the caller
    // ensures with % 100.
    const int first = QDate::currentDate().year() - 49;
    int year = first - first % 100 + twoDigits;
    if (year < first)
        year += 100;
    return year;
}

void ReadHistory(const TIniFile &ini, const QString &section, QComboBox *combo)
{
    QStringList list;
    LoadHistory(ini, section, Key::HistoryPrefix, HistoryMaxCount, list);
    combo->clear();
    combo->addItems(list);
    combo->setCurrentIndex(list.isEmpty() ? -1 : 0);
}

} // namespace

QString SettingsDateFormat(const QLocale &locale)
{
    return WidenYear(locale.dateFormat(QLocale::ShortFormat));
}

QString SettingsDateText(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

QDate ReadSettingsDate(const QString &text, const QLocale &locale)
{
    if (const QDate iso = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
        iso.isValid())
        return iso;
    const QDate date = locale.toDate(text.trimmed(), SettingsDateFormat(locale));
    // A year below 100 means that the four-digit format took a short year literally, 24 as the
    // year 24. Such a text goes on to the two-digit reading below.
    if (date.isValid() && date.year() >= 100)
        return date;
    // The format is widened before it is narrowed, so a locale with "M/d/yy" and one with
    // "M/d/yyyy" both end at "M/d/yy".
    QString twoDigitYears = SettingsDateFormat(locale);
    twoDigitYears.replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
    const QDate old = locale.toDate(text.trimmed(), twoDigitYears);
    if (!old.isValid())
        return {};
    return QDate(CenturyWindowYear(old.year() % 100), old.month(), old.day());
}

QString SettingsTimeText(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString TimeSeparator(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const qsizetype hour = format.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    // The first character after the hour letters is the separator: "HH.mm" gives "." and "h:mm AP"
    // gives ":". In "Hmm" the minutes follow at once, which gives ":" as well. Without an hour
    // letter indexOf returns -1 and the loop is not entered.
    for (qsizetype i = hour + 1; hour >= 0 && i < format.size(); ++i) {
        if (format[i] != u'h' && format[i] != u'H')
            return format[i] == u'm' ? QStringLiteral(":") : QString(format[i]);
    }
    return QStringLiteral(":");
}

QTime ReadSettingsTime(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    for (const char *iso : {"HH:mm:ss", "HH:mm"})
        if (const QTime time = QTime::fromString(trimmed, QString::fromLatin1(iso)); time.isValid())
            return time;
    const QString separator = TimeSeparator(locale);
    // The first format that fits wins. The two built ones take over where the locale's own do not
    // fit, for example when these want an AM/PM mark that the text lacks. With "." as separator
    // they are "H.mm.ss" and "H.mm".
    for (const QString &format :
         {LongTimeFormat(locale), locale.timeFormat(QLocale::ShortFormat),
          QStringLiteral("H") + separator + QStringLiteral("mm") + separator + QStringLiteral("ss"),
          QStringLiteral("H") + separator + QStringLiteral("mm")}) {
        const QTime time = locale.toTime(trimmed, format);
        if (time.isValid())
            return time;
    }
    return {};
}

QStringList ComboItems(const QComboBox *combo)
{
    // Only the list entries are taken; text typed into the edit but not yet remembered as an entry
    // is not among them.
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

void TMainForm::FormCreate()
{
    TranslateComponent(this, gnugettext::DefaultDomain);
    InitPaths(ConfigDirNameDefault, AppPath, UserPath);
    const TVersionTexts version =
        InitVersionInfo(QString::fromLatin1(ProgramTitle), QString::fromLatin1(FallbackVersion),
                        QStringLiteral(TESSARY_COPYRIGHT), KeptVersionComponents);
    ProgVersName = version.InternalName;
    ProgVers = version.VersionSuffix;
    ProgVersDate = version.FileDate;
    setWindowTitle(gnugettext::gettext(MainCaption));
    const TDateTime today = DateToDateTime(QDate::currentDate());
    TmPeriod = TTimePeriod{};
    TmPeriod.Dat1 = today - InitialDaysBack;
    TmPeriod.Dat2 = today;

    IniName = AddPath(AppPath, ProgName(), QStringLiteral("ini"));
    const TIniFile ini(IniName);
    if (ReportUnreadFile(IniName, ini.ReadError())) {
        // FormDestroy compares with this number, so that the same error is not told again when the
        // program ends.
        FToldIniError = ini.ReadError();
        AppendLine(gnugettext::gettext(UnsavedDefaults));
        FLogModel->Flush();
    }
    ReadConfig(ini);
    ReadHistory(ini, Key::SourceHistory, edSource);
    ReadHistory(ini, Key::FilterHistory, edFilter);
    ReadHistory(ini, Key::DestHistory, edDest);
    // On a first start every file, as the command line's default.
    if (edFilter->count() == 0)
        edFilter->setEditText(QString::fromLatin1(AllFilesFilter));

    pcOptions->setCurrentIndex(0);
    rgOverwriteClick();
    SetRunningCaption(false);
}

// Each page maps its values to its controls in one place.
void TMainForm::ReadConfig(const TIniFile &ini)
{
    TOverwriteBox::TValues overwrite;
    overwrite.Read(ini);
    rgOverwrite->SetValues(overwrite);
    TOptionsPage::TValues options;
    options.Read(ini);
    tsOptions->SetValues(options);
    TDuplicatesPage::TValues duplicates;
    duplicates.Read(ini);
    tsDuplicates->SetValues(duplicates);
    TTimePage::TValues time;
    time.Read(ini);
    tsTime->SetValues(time);
    ReadTimeSlot(ini, TmPeriod);
}

// Gives true when there was something to tell. The text goes to standard error and to the log,
// which is flushed here because no run is there to call FlushView. FormCreate uses it for the
// settings file, main for the language file.
bool TMainForm::ReportUnreadFile(const QString &fileName, int error)
{
    const QString notice = UnreadFileNotice(fileName, error);
    if (notice.isEmpty())
        return false;
    fprintf(stderr, "tessary: %s\n", EncodePath(notice).constData());
    AppendLine(notice);
    FLogModel->Flush();
    return true;
}

void TMainForm::FormDestroy()
{
    TIniFile ini(IniName);
    WriteConfig(ini);
    SaveHistory(ini, Key::SourceHistory, Key::HistoryPrefix, HistoryDropDownCount,
                ComboItems(edSource), true);
    SaveHistory(ini, Key::FilterHistory, Key::HistoryPrefix, HistoryDropDownCount,
                ComboItems(edFilter), true);
    SaveHistory(ini, Key::DestHistory, Key::HistoryPrefix, HistoryDropDownCount, ComboItems(edDest),
                true);
    if (const int error = ini.UpdateFile(); error != 0 && error != FToldIniError)
        fprintf(stderr, "tessary: %s: %s\n", qPrintable(IniName),
                qPrintable(SystemMessageText(error)));
}

void TMainForm::WriteConfig(TIniFile &ini)
{
    // A new file lists the keys in the order earlier versions wrote them:
    // each missing key is put in its place first, and written over in place.
    const char *const keyOrder[] = {"Subdirectories", "Overwrite", "TimeMargin", "IgnoreDst",
                                    "DeleteSource",   "Backup",    "Duplicates", "SkipIdentical",
                                    "Companions",     "Rename",    "TimeMode",   "TimeRef",
                                    "Days",           "DayTime",   "DateFrom",   "DateTo"};
    // No value read from the file holds a line break.
    const QString missing = QStringLiteral("\n");
    // The line break comes back only for an absent key, so a key kept with an empty value is left
    // alone.
    for (const char *key : keyOrder)
        if (ini.ReadString(ConfigSection, QString::fromLatin1(key), missing) == missing)
            ini.WriteString(ConfigSection, QString::fromLatin1(key), QString());
    // The values follow the loop, or a new file would get its keys in the order of these calls,
    // with TimeMargin behind the keys of the other pages.
    rgOverwrite->Values().Write(ini);
    tsOptions->Values().Write(ini);
    tsDuplicates->Values().Write(ini);
    tsTime->Values().Write(ini);
    WriteTimeSlot(ini, TmPeriod);
}

void ReadTimeSlot(const TIniFile &ini, TTimePeriod &slot)
{
    const QString &c = ConfigSection;
    slot.Days = ini.ReadInteger(c, Key::Days, 7);
    // The mask keeps the low byte, which also makes a negative number positive before the check:
    // -1 becomes 255 and so mode 0, 259 becomes 3, and 9 becomes 0.
    const int mode = ini.ReadInteger(c, Key::TimeMode, 0) & 0xFF;
    slot.Mode = TTimeMode(mode > HighestTimeMode ? 0 : mode);
    slot.TmRef = TTimeRef(ini.ReadInteger(c, Key::TimeRef, 0) & 0xFF);
    const QDate today = QDate::currentDate();
    // A missing key reads as 06:00:00 through the same parser, so only a text that is there but
    // unreadable ends the reading.
    const QTime dayTime =
        ReadSettingsTime(ini.ReadString(c, Key::DayTime, SettingsTimeText(QTime(6, 0))));
    if (!dayTime.isValid()) {
        slot.Mode = TTimeMode::tmAll;
        return;
    }
    // The day time is kept as a part of a day: 06:00 is 21600000 ms, and divided by the 86400000
    // ms of a day that is 0.25.
    slot.DayTime = dayTime.msecsSinceStartOfDay() / 86400000.0;
    const QDate from = ReadSettingsDate(
        ini.ReadString(c, Key::DateFrom, SettingsDateText(today.addDays(-DefaultDaysBack))));
    if (!from.isValid()) {
        slot.Mode = TTimeMode::tmAll;
        return;
    }
    slot.Dat1 = DateToDateTime(from);
    const QDate to = ReadSettingsDate(ini.ReadString(c, Key::DateTo, SettingsDateText(today)));
    if (!to.isValid()) {
        slot.Mode = TTimeMode::tmAll;
        return;
    }
    slot.Dat2 = DateToDateTime(to);
}

// Writes the dates in ISO form whatever form they were read in, so a file with dates in the user's
// format is converted at the next save. After a failed read this also replaces the unreadable text
// with the value the slot kept.
void WriteTimeSlot(TIniFile &ini, const TTimePeriod &slot)
{
    const QString &c = ConfigSection;
    ini.WriteInteger(c, Key::TimeMode, int(slot.Mode));
    ini.WriteInteger(c, Key::TimeRef, int(slot.TmRef));
    ini.WriteInteger(c, Key::Days, slot.Days);
    ini.WriteString(c, Key::DayTime, SettingsTimeText(DateTimeToTime(slot.DayTime)));
    ini.WriteString(c, Key::DateFrom, SettingsDateText(DateTimeToDate(slot.Dat1)));
    ini.WriteString(c, Key::DateTo, SettingsDateText(DateTimeToDate(slot.Dat2)));
}
