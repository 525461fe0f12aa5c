// The time slot dialog as a real window, answered from a timer: its controls
// and texts, the controls of each mode on the line of their radio button, the
// locale's picker formats, the linked start and end days, what OK, Cancel and
// the range error do, and that nothing is cut off or overlapped in English
// and German at the desktop's font sizes.

#include "dialogs/TimeSlotDlg.h"

#include "FontSizeLayout.h"
#include "ModalScript.h"
#include "QtPrinters.h"
#include "dialogs/NumUpDown.h"
#include "dialogs/NumberEd.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLocale>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <gtest/gtest.h>
#include <set>

namespace
{

// Day2 is 19 days after Day1, so offsets such as Day1 plus 3 stay inside the pair while Day1 plus
// 40 lands beyond Day2; the tests of the linked days depend on that distance.
const QDate Day1(2026, 3, 14);
const QDate Day2(2026, 4, 2);

// Gives a fresh period with the same values at each call, so a test can pass one to Execute to be
// changed and build a second one as the expected result.
TTimePeriod Period(TTimeMode mode)
{
    TTimePeriod period;
    period.Mode = mode;
    period.TmRef = TTimeRef::trBoth;
    period.Days = 30;
    period.DayTime = 0.25; // 06:00
    period.Dat1 = DateToDateTime(Day1);
    period.Dat2 = DateToDateTime(Day2);
    return period;
}

// With no type given it returns a plain QWidget, which is enough for visibility, geometry and
// mouse clicks; a test names the type when it needs isChecked, buddy or the like.
template <class T = QWidget> T *Find(QWidget *dialog, const char *name)
{
    return Control<T>(dialog, name);
}

// This one picker serves two purposes: it shows the start day in the date modes and the time of
// day in "Today from", so what its text means depends on the checked radio button.
QDateTimeEdit *From(QWidget *d)
{
    return Find<QDateTimeEdit>(d, "FromDate");
}
QDateTimeEdit *To(QWidget *d)
{
    return Find<QDateTimeEdit>(d, "ToDate");
}
TRangeEdit *Days(QWidget *d)
{
    return Find<TRangeEdit>(d, "reDays");
}

// The locale the dialog reads its formats from, for one test.
class ScopedLocale
{
public:
    // FSaved is constructed before this body runs, and a default QLocale copies the current
    // default, so it holds the earlier locale by the time setDefault replaces it. The destructor
    // can then put it back even when an assertion ends the test early.
    explicit ScopedLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(FSaved); }

private:
    QLocale FSaved;
};

// Whether two controls stand on one line: their vertical centres within a few pixels.
bool OnOneLine(const QWidget *a, const QWidget *b)
{
    // Both centres are mapped to window coordinates because the two controls may have different
    // parents, whose own coordinates could not be compared. The tolerance of 3 pixels allows for
    // controls of different heights and for rounding.
    const int ya = a->mapTo(a->window(), a->rect().center()).y();
    const int yb = b->mapTo(b->window(), b->rect().center()).y();
    return std::abs(ya - yb) <= 3;
}

TEST(TimeSlotDialogTest, HasEveryControlWithItsTextInEnglishAndGerman)
{
    // The ampersand in each text marks the access key, so the table fixes the keys as well as the
    // wording. Group box titles take part too, since their keys share the same window.
    const struct {
        const char *Name;
        const char *English;
        const char *German;
    } controls[] = {
        {"gbTimeSlot", "T&ime slot", "&Zeitfenster"},
        {"rbTmAll", "&All", "&Alle"},
        {"rbTmNewer", "All si&nce", "Alle &seit"},
        {"rbTmOlder", "All &before", "Alle &vor"},
        {"rbTmSpan", "Time &period", "Zeits&panne"},
        {"rbTmToday", "&Today from", "&Heute ab"},
        {"rbTmPrevDays", "Ol&der than", "Ä&lter als"},
        {"rbTmLastDays", "Not o&lder than", "&Nicht älter als"},
        {"lbFrom", "&from:", "v&on:"},
        {"lbTo", "t&o:", "&bis:"},
        {"lbDays", "da&ys", "&Tage"},
        {"rgTimeSelect", "Time&stamp", "Zeitst&empel"},
        {"rgTimeSelect0", "&Modified", "&Geändert"},
        {"rgTimeSelect1", "C&reated", "E&rstellt"},
        {"rgTimeSelect2", "Bot&h", "Bei&de"},
        {"OKBtn", "O&K", "O&K"},
        {"CancelBtn", "&Cancel", "Abbre&chen"},
    };
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "de" : "en");
        // The language has to be in place before the dialog is constructed, because the texts are
        // read from it without opening it; hence a new dialog for each language.
        ScopedLanguage language(german ? "de" : "en");
        TTimeSlotDialog dialog;
        EXPECT_EQ(dialog.windowTitle(),
                  german ? QString::fromUtf8("Zeitfenster für die zu kopierenden Dateien wählen")
                         : QString("Select time slot for files to be copied"));
        // Collects the access keys of one language in lower case, since Alt with a letter ignores
        // case. "T&ime slot" adds i and "Ä&lter als" adds l; insert reports false in its second
        // member when the key is already taken.
        std::set<QChar> keys;
        for (const auto &c : controls) {
            SCOPED_TRACE(c.Name);
            QWidget *control = Find(&dialog, c.Name);
            ASSERT_TRUE(control);
            QString text;
            // Radio buttons and push buttons both match QAbstractButton, while a group box and a
            // label need their own casts. A control of some other class would leave the text empty
            // and fail the comparison below.
            if (auto *group = qobject_cast<QGroupBox *>(control))
                text = group->title();
            else if (auto *button = qobject_cast<QAbstractButton *>(control))
                text = button->text();
            else if (auto *label = qobject_cast<QLabel *>(control))
                text = label->text();
            EXPECT_EQ(text, QString::fromUtf8(german ? c.German : c.English));
            const qsizetype amp = text.indexOf(u'&');
            // Must stop the test here: indexOf gives -1 without an ampersand, and the next line
            // would then take the first letter as if it were the key.
            ASSERT_GE(amp, 0) << "no access key";
            EXPECT_TRUE(keys.insert(text[amp + 1].toLower()).second)
                << "access key used twice: " << text.toStdString();
        }
        // From here on the state is that of a dialog which has been constructed but not executed,
        // so these are its defaults before any period is loaded.
        EXPECT_TRUE(Find<QRadioButton>(&dialog, "rbTmAll")->isChecked());
        EXPECT_TRUE(Find<QPushButton>(&dialog, "OKBtn")->isDefault());
        EXPECT_EQ(Days(&dialog)->MinValue(), 1);
        EXPECT_EQ(Days(&dialog)->MaxValue(), 9999);
        EXPECT_EQ(Find<TNumUpDown>(&dialog, "udDays")->Associate(), Days(&dialog));
        // A label's access key moves the focus to its buddy; without the link, the keys checked
        // above would do nothing for the pickers and the day count.
        EXPECT_EQ(Find<QLabel>(&dialog, "lbFrom")->buddy(), From(&dialog));
        EXPECT_EQ(Find<QLabel>(&dialog, "lbDays")->buddy(), Days(&dialog));
    }
}

// The user's locale gives the formats when it speaks the language of the
// texts; otherwise that language does, and its names fill the calendars.
TEST(TimeSlotDialogTest, PickerFormatsAndCalendarsFollowTheInterfaceLocale)
{
    // TimeFlag and DateOrder are what the two locale functions return for the locale alone: 0 for
    // a twelve-hour and 1 for a 24-hour clock, and 0, 1, 2 for month, day or year first. Time and
    // Date are what the dialog shows once the language of the texts has had its say, so the two
    // halves of a row may disagree.
    const struct {
        QLocale Locale;
        int TimeFlag, DateOrder;
        const char *Language;
        QLocale::Language Shown;
        const char *Time, *Date;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 0, 0, "en", QLocale::English, "hh:mm AP",
         "MM/dd/yyyy"},
        {QLocale(QLocale::German, QLocale::Germany), 1, 1, "de", QLocale::German, "HH:mm",
         "dd.MM.yyyy"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), 1, 1, "en", QLocale::English, "HH:mm",
         "dd.MM.yyyy"},
        {QLocale(QLocale::English, QLocale::Sweden), 1, 2, "en", QLocale::English, "HH:mm",
         "yyyy-MM-dd"},
        // No Swedish texts: English ones, with English dates.
        {QLocale(QLocale::Swedish, QLocale::Sweden), 1, 2, "sv", QLocale::English, "hh:mm AP",
         "MM/dd/yyyy"},
        {QLocale(QLocale::German, QLocale::Germany), 1, 1, "en", QLocale::English, "hh:mm AP",
         "MM/dd/yyyy"},
        {QLocale(QLocale::Japanese, QLocale::Japan), 1, 2, "de", QLocale::German, "HH:mm",
         "dd.MM.yyyy"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Locale.name().toStdString() + " " + c.Language);
        // These two take the locale as an argument and ignore the interface language: Swedish
        // gives 1 and 2 here, although the dialog below falls back to "hh:mm AP" and "MM/dd/yyyy".
        EXPECT_EQ(LocaleTimeFlag(c.Locale), c.TimeFlag);
        EXPECT_EQ(LocaleDateOrder(c.Locale), c.DateOrder);
        // Locale and language are both set before the dialog is constructed, because its formats
        // are compared without a call to Execute.
        ScopedLocale locale(c.Locale);
        ScopedLanguage language(c.Language);
        TTimeSlotDialog dialog;
        EXPECT_EQ(dialog.TimeFormat(), QString(c.Time));
        EXPECT_EQ(dialog.DateFormat(), QString(c.Date));
        // The end picker is the one to ask for the date format, as it shows a date in each mode,
        // whereas the start picker can switch to a time.
        EXPECT_EQ(To(&dialog)->displayFormat(), QString(c.Date));
        for (QDateTimeEdit *picker : {From(&dialog), To(&dialog)})
            EXPECT_EQ(picker->calendarWidget()->locale().language(), c.Shown);
    }
}

// One mode with the radio button that must be checked for it. A name from ModeControls that is
// absent from Shown must be hidden in that mode, so an empty list means no extra controls at all.
struct ModeCase {
    const char *Name;
    TTimeMode Mode;
    const char *Radio;
    // The controls shown besides the radio buttons, and the line each stands on.
    std::vector<std::pair<const char *, const char *>> Shown;
};

PRINT_CASE_BY_NAME(ModeCase)

class TimeSlotModeTest : public testing::TestWithParam<ModeCase>
{
};

// The controls that come and go with the mode. The test walks this whole list rather than the
// case's own, so a control that is shown by mistake is noticed too.
const char *const ModeControls[] = {"lbFrom", "lbTo",   "FromDate", "ToDate",
                                    "reDays", "udDays", "lbDays"};

// Each mode opens with its radio button checked and its controls on its line;
// OK writes every field back, whatever the mode.
TEST_P(TimeSlotModeTest, ShowsTheControlsOfTheModeOnItsLineAndOkWritesEveryField)
{
    const ModeCase &c = GetParam();
    // British English has a 24-hour clock, which the expected text "06:00" below relies on; a
    // twelve-hour locale would add AM.
    const ScopedLocale clock24(QLocale(QLocale::English, QLocale::UnitedKingdom));
    TTimeSlotDialog dialog;
    TTimePeriod period = Period(c.Mode);
    ModalScript script;
    // The handler is only registered here. It runs while Execute below is blocked in the modal
    // loop, so it has to be set up first and has to close the dialog, or Execute would not return.
    script.On<TTimeSlotDialog>([&](TTimeSlotDialog *d) {
        EXPECT_TRUE(Find<QRadioButton>(d, c.Radio)->isChecked());
        EXPECT_TRUE(Find<QRadioButton>(d, "rgTimeSelect2")->isChecked());
        for (const char *name : ModeControls) {
            SCOPED_TRACE(name);
            // The names are C strings, so strcmp compares their characters; comparing the pointers
            // would depend on where the literals are stored.
            const auto shown = std::find_if(c.Shown.begin(), c.Shown.end(),
                                            [&](const auto &s) { return !strcmp(s.first, name); });
            EXPECT_EQ(Find(d, name)->isVisible(), shown != c.Shown.end());
            if (shown != c.Shown.end()) {
                // The second name may itself be a control that depends on the mode. For Span,
                // lbFrom is measured against FromDate, which in turn is measured against rbTmSpan,
                // while ToDate stands on the line of rbTmToday.
                EXPECT_TRUE(OnOneLine(Find(d, name), Find(d, shown->second)));
            }
        }
        // A day fraction of 0.25 is 6 hours, hence "06:00" in Today mode. In the other modes the
        // picker holds Day1 even where it is hidden.
        EXPECT_EQ(From(d)->text(), c.Mode == TTimeMode::tmToday
                                       ? QString("06:00")
                                       : Day1.toString(dialog.DateFormat()));
        // The end day and the day count are filled in whether or not the mode shows them; OK can
        // therefore write them back unchanged.
        EXPECT_EQ(To(d)->date(), Day2);
        EXPECT_EQ(Days(d)->text(), QString("30"));
        Press(d, "OKBtn");
    });
    ASSERT_TRUE(dialog.Execute({-1, -1}, period));
    // Built anew because Execute has written to period; comparing with it shows that loading and
    // saving every field is a round trip.
    const TTimePeriod expected = Period(c.Mode);
    EXPECT_EQ(period.Mode, c.Mode);
    EXPECT_EQ(period.TmRef, TTimeRef::trBoth);
    EXPECT_EQ(period.Days, 30);
    EXPECT_DOUBLE_EQ(period.DayTime, expected.DayTime);
    EXPECT_EQ(period.Dat1, expected.Dat1);
    EXPECT_EQ(period.Dat2, expected.Dat2);
}

// One case for each of the seven radio buttons. Span is the one that uses two lines, with the end
// day on the line below the start day. tmUpdate has no button and is tested separately.
INSTANTIATE_TEST_SUITE_P(
    Modes, TimeSlotModeTest,
    testing::Values(
        ModeCase{"All", TTimeMode::tmAll, "rbTmAll", {}},
        ModeCase{"Newer", TTimeMode::tmNewer, "rbTmNewer", {{"FromDate", "rbTmNewer"}}},
        ModeCase{"Older", TTimeMode::tmOlder, "rbTmOlder", {{"ToDate", "rbTmOlder"}}},
        ModeCase{"Span",
                 TTimeMode::tmSpan,
                 "rbTmSpan",
                 {{"lbFrom", "FromDate"},
                  {"lbTo", "ToDate"},
                  {"FromDate", "rbTmSpan"},
                  {"ToDate", "rbTmToday"}}},
        ModeCase{"Today", TTimeMode::tmToday, "rbTmToday", {{"FromDate", "rbTmToday"}}},
        ModeCase{
            "LastDays",
            TTimeMode::tmLastDays,
            "rbTmLastDays",
            {{"reDays", "rbTmLastDays"}, {"udDays", "rbTmLastDays"}, {"lbDays", "rbTmLastDays"}}},
        ModeCase{
            "PrevDays",
            TTimeMode::tmPrevDays,
            "rbTmPrevDays",
            {{"reDays", "rbTmPrevDays"}, {"udDays", "rbTmPrevDays"}, {"lbDays", "rbTmPrevDays"}}}),
    ByName());

TEST(TimeSlotDialogTest, TodayShowsATimePickerInTheLocalesClockAndTheDateComesBack)
{
    for (const bool twelveHours : {true, false}) {
        SCOPED_TRACE(twelveHours);
        // Locale and language are switched together, since the dialog follows the user's locale
        // only when it speaks the language of the texts. A United States locale with German texts
        // would show the German format.
        ScopedLocale locale(twelveHours ? QLocale(QLocale::English, QLocale::UnitedStates)
                                        : QLocale(QLocale::German, QLocale::Germany));
        ScopedLanguage language(twelveHours ? "en" : "de");
        TTimeSlotDialog dialog;
        // Opens in a mode with a date in the start picker, so the change to a time picker is
        // caused by the click and not by the loading of the period.
        TTimePeriod period = Period(TTimeMode::tmNewer);
        period.DayTime = 14.5 / 24; // 14:30
        ModalScript script;
        script.On<TTimeSlotDialog>([&](TTimeSlotDialog *d) {
            EXPECT_EQ(From(d)->displayFormat(), dialog.DateFormat());
            EXPECT_TRUE(From(d)->calendarPopup());
            QTest::mouseClick(Find<QRadioButton>(d, "rbTmToday"), Qt::LeftButton);
            EXPECT_EQ(From(d)->displayFormat(), twelveHours ? "hh:mm AP" : "HH:mm");
            EXPECT_EQ(From(d)->text(), twelveHours ? "02:30 PM" : "14:30");
            EXPECT_TRUE(OnOneLine(From(d), Find(d, "rbTmToday")));
            QTest::mouseClick(Find<QRadioButton>(d, "rbTmSpan"), Qt::LeftButton);
            EXPECT_EQ(From(d)->displayFormat(), dialog.DateFormat());
            // The day and the time share one picker but are kept apart: after showing 14:30 it
            // must come back with Day1, and the second visit to "Today from" must find 14:30
            // again.
            EXPECT_EQ(From(d)->date(), Day1);
            QTest::mouseClick(Find<QRadioButton>(d, "rbTmToday"), Qt::LeftButton);
            EXPECT_EQ(From(d)->text(), twelveHours ? "02:30 PM" : "14:30");
            QTest::mouseClick(Find<QRadioButton>(d, "rbTmSpan"), Qt::LeftButton);
            Press(d, "OKBtn");
        });
        ASSERT_TRUE(dialog.Execute({-1, -1}, period));
        EXPECT_EQ(period.Mode, TTimeMode::tmSpan);
        // The time of day is written back although the dialog was closed in Span mode, where it is
        // not on view.
        EXPECT_DOUBLE_EQ(period.DayTime, 14.5 / 24);
    }
}

TEST(TimeSlotDialogTest, StartDayIsNeverAfterTheEndDay)
{
    const ScopedLocale clock24(QLocale(QLocale::English, QLocale::UnitedKingdom));
    TTimeSlotDialog dialog;
    TTimePeriod period = Period(TTimeMode::tmSpan);
    ModalScript script;
    script.On<TTimeSlotDialog>([&](TTimeSlotDialog *d) {
        // Moves the start to 5 April, three days past the end. The picker that was changed keeps
        // its value and the other one gives way, here and in the opposite direction below.
        From(d)->setDate(Day2.addDays(3));
        EXPECT_EQ(To(d)->date(), Day2.addDays(3)) << "the end day follows the start day";
        To(d)->setDate(Day1);
        EXPECT_EQ(From(d)->date(), Day1) << "the start day follows the end day";
        To(d)->setDate(Day2);
        EXPECT_EQ(From(d)->date(), Day1) << "a later end day leaves the start alone";
        // The time of day in "Today from" never moves the end day.
        To(d)->setDate(Day1);
        // Start and end are now the same day, the tightest case: if 23:00 counted as part of the
        // start, it would be later than the end day and push it on.
        QTest::mouseClick(Find<QRadioButton>(d, "rbTmToday"), Qt::LeftButton);
        From(d)->setTime(QTime(23, 0));
        EXPECT_EQ(To(d)->date(), Day1);
        EXPECT_EQ(From(d)->text(), QString("23:00"));
        Press(d, "OKBtn");
    });
    ASSERT_TRUE(dialog.Execute({-1, -1}, period));
    EXPECT_EQ(period.Mode, TTimeMode::tmToday);
    // The start is still the plain Day1; the 23 hours went into DayTime alone.
    EXPECT_EQ(period.Dat1, DateToDateTime(Day1));
    EXPECT_EQ(period.Dat2, DateToDateTime(Day1));
    EXPECT_DOUBLE_EQ(period.DayTime, 23.0 / 24);
}

// "Today from" shows the start picker as a time only; afterwards, in this
// opening and the next, its date still follows the keys and the end day.
TEST(TimeSlotDialogTest, StartDayStaysEditableAfterTodayFrom)
{
    TTimeSlotDialog dialog;
    TTimePeriod period = Period(TTimeMode::tmToday);
    ModalScript script;
    script.On<TTimeSlotDialog>([&](TTimeSlotDialog *d) {
        // Passes through "Today from" once more and ends on Span, where both pickers show dates.
        // The test needs this detour because the switch to a time format must not leave the date
        // sections unusable.
        for (const char *radio : {"rbTmNewer", "rbTmToday", "rbTmOlder", "rbTmSpan"})
            QTest::mouseClick(Find<QRadioButton>(d, radio), Qt::LeftButton);
        // Setting the focus takes effect only in an active window, so the wait has to come before
        // setFocus and the key presses.
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        From(d)->setFocus(Qt::TabFocusReason);
        // Up steps the section that is current; naming the day section makes each key press worth
        // exactly one day.
        From(d)->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(From(d), Qt::Key_Up);
        EXPECT_EQ(From(d)->date(), Day1.addDays(1)) << "the start day follows the keys";
        To(d)->setDate(Day1.addDays(-5));
        EXPECT_EQ(From(d)->date(), Day1.addDays(-5)) << "the start day follows the end day";
        From(d)->setCurrentSection(QDateTimeEdit::DaySection);
        // The end day has just pulled the start back to 9 March. Eight steps lead to 17 March,
        // which is Day1 plus 3, and from the first step on the start is past the end, so the end
        // day has to follow each time.
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(From(d), Qt::Key_Up);
        EXPECT_EQ(From(d)->date(), Day1.addDays(3));
        EXPECT_EQ(To(d)->date(), Day1.addDays(3)) << "the end day follows the start day";
        Press(d, "OKBtn");
    });
    ASSERT_TRUE(dialog.Execute({-1, -1}, period));
    EXPECT_EQ(period.Mode, TTimeMode::tmSpan);
    EXPECT_EQ(period.Dat1, DateToDateTime(Day1.addDays(3)));
    EXPECT_EQ(period.Dat2, DateToDateTime(Day1.addDays(3)));

    TTimePeriod next = Period(TTimeMode::tmNewer);
    next.Dat1 = DateToDateTime(Day1.addDays(-20));
    // The same dialog object is opened again, so anything the first opening left in the start
    // picker, such as a narrowed date range, would show up here.
    script.On<TTimeSlotDialog>([&](TTimeSlotDialog *d) {
        EXPECT_EQ(From(d)->date(), Day1.addDays(-20));
        // 23 April is later than the end day of 2 April, so the new start must be accepted and not
        // held back at the old end.
        From(d)->setDate(Day1.addDays(40));
        EXPECT_EQ(From(d)->date(), Day1.addDays(40));
        Press(d, "OKBtn");
    });
    ASSERT_TRUE(dialog.Execute({-1, -1}, next));
    EXPECT_EQ(next.Dat1, DateToDateTime(Day1.addDays(40)));
}

TEST(TimeSlotDialogTest, OpeningClampsTheDaysAndShowsOtherModesAsAll)
{
    TTimeSlotDialog dialog;
    // No radio button stands for tmUpdate, so the dialog shows All; OK then writes what is
    // checked, and the period comes back as tmAll.
    TTimePeriod period = Period(TTimeMode::tmUpdate);
    // Below the lower limit of 1, so opening raises it to 1 and OK stores that without a range
    // error.
    period.Days = 0;
    period.DayTime = (6 * 3600 + 30) / 86400.0; // 06:00:30
    ModalScript script;
    script.On<TTimeSlotDialog>([&](TTimeSlotDialog *d) {
        EXPECT_TRUE(Find<QRadioButton>(d, "rbTmAll")->isChecked());
        EXPECT_EQ(Days(d)->text(), QString("1"));
        Press(d, "OKBtn");
    });
    ASSERT_TRUE(dialog.Execute({-1, -1}, period));
    EXPECT_EQ(period.Mode, TTimeMode::tmAll);
    EXPECT_EQ(period.Days, 1);
    // 21630 seconds of 86400 are about 0.25035 of a day, and the picker keeps hours and minutes
    // only. An exact comparison works because 0.25 has an exact binary form.
    EXPECT_EQ(period.DayTime, 0.25) << "seconds are dropped";
    EXPECT_EQ(period.Dat1, DateToDateTime(Day1));
    EXPECT_EQ(period.Dat2, DateToDateTime(Day2));
}

TEST(TimeSlotDialogTest, CancelEscapeAndTheCloseBoxLeaveThePeriodAsItWas)
{
    // One dialog serves all three ways, so each opening also has to load its period over the edits
    // that were abandoned in the round before.
    TTimeSlotDialog dialog;
    for (const char *way : {"Cancel", "Escape", "Close"}) {
        SCOPED_TRACE(way);
        TTimePeriod period = Period(TTimeMode::tmLastDays);
        ModalScript script;
        script.On<TTimeSlotDialog>([&](TTimeSlotDialog *d) {
            // Changes the mode, the time stamp choice, both days and the count, so that a field
            // written too early would differ from the original. The new days lie further apart
            // than before, which keeps the linking of the two pickers out of it.
            QTest::mouseClick(Find<QRadioButton>(d, "rbTmSpan"), Qt::LeftButton);
            Find<QRadioButton>(d, "rgTimeSelect1")->click();
            From(d)->setDate(Day1.addDays(-9));
            To(d)->setDate(Day2.addDays(9));
            Days(d)->SetValue(77);
            if (QString(way) == "Cancel")
                Press(d, "CancelBtn");
            else if (QString(way) == "Escape")
                Key(d, Qt::Key_Escape);
            else
                d->close();
        });
        EXPECT_FALSE(dialog.Execute({-1, -1}, period));
        const TTimePeriod original = Period(TTimeMode::tmLastDays);
        EXPECT_EQ(period.Mode, original.Mode);
        EXPECT_EQ(period.TmRef, original.TmRef);
        EXPECT_EQ(period.Days, original.Days);
        EXPECT_EQ(period.Dat1, original.Dat1);
        EXPECT_EQ(period.Dat2, original.Dat2);
    }
}

TEST(TimeSlotDialogTest, DayCountOutsideTheRangeShowsTheRangeErrorAndTheDialogStaysOpen)
{
    TTimeSlotDialog dialog;
    TTimePeriod period = Period(TTimeMode::tmPrevDays);
    QString error;
    bool stillOpen = false;
    ModalScript script;
    // The steps are answered in order: the first visit provokes the error, the message box is read
    // and closed, and the second visit corrects the count.
    script
        .On<TTimeSlotDialog>([&](TTimeSlotDialog *d) {
            // Focus changes, and with them the range check, reach only the
            // active window.
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            Days(d)->setFocus(Qt::TabFocusReason);
            // Focus gained by Tab selects the old text, so the 0 replaces the 30; merely appended
            // it would give 300, which is within the range.
            QTest::keyClicks(Days(d), "0");
            Key(d, Qt::Key_Tab);
        })
        .OnMessage([&](QDialog *box) {
            error = ShownText(box);
            Key(box, Qt::Key_Return);
        })
        .On<TTimeSlotDialog>([&](TTimeSlotDialog *d) {
            stillOpen = d->isVisible();
            // The focus may return to the edit only after the message box has gone, so the test
            // waits for it instead of looking once.
            EXPECT_TRUE(QTest::qWaitFor([&] { return d->focusWidget() == Days(d); }));
            // The point lies near the top edge, on the upper arrow, which takes the refused 0 up
            // to 1, the lowest valid count.
            QTest::mouseClick(Find<TNumUpDown>(d, "udDays"), Qt::LeftButton, {}, QPoint(8, 2));
            EXPECT_EQ(Days(d)->text(), QString("1"));
            Press(d, "OKBtn");
        });
    ASSERT_TRUE(dialog.Execute({-1, -1}, period));
    EXPECT_EQ(error, QString("Enter a number from 1 to 9999"));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(period.Days, 1);
}

// One way of leaving the dialog with an invalid count. Refused also serves as the expected result
// of Execute: a refused count is corrected and accepted later, whereas Cancel returns false.
struct BadDaysCase {
    const char *Name;
    const char *Typed;
    // Leaves the dialog at once after typing, with no events processed between.
    void (*Leave)(TTimeSlotDialog *);
    bool Refused; // false: the dialog closes without a word (Cancel)
};

PRINT_CASE_BY_NAME(BadDaysCase)

class TimeSlotBadDaysTest : public testing::TestWithParam<BadDaysCase>
{
};

// OK and Enter never take a day count outside 1..9999: the error comes
// first, over the dialog, which stays open with the count to correct.
TEST_P(TimeSlotBadDaysTest, OkAndEnterRefuseTheCountAndCancelSaysNothing)
{
    const BadDaysCase &c = GetParam();
    TTimeSlotDialog dialog;
    TTimePeriod period = Period(TTimeMode::tmLastDays);
    // A list and not a single string, so that an error shown twice for one attempt is caught as
    // well.
    QStringList errors;
    bool openUnderError = false;
    ModalScript script;
    script.On<TTimeSlotDialog>([&](TTimeSlotDialog *d) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        Days(d)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(Days(d), c.Typed);
        c.Leave(d);
    });
    // The message and the second visit are expected only where the count is refused; for Cancel
    // the script ends with the first step.
    if (c.Refused) {
        script
            .OnMessage([&](QDialog *box) {
                errors.append(ShownText(box));
                // Has to be read while the message box is still up, since it is to show that the
                // dialog did not close behind the error.
                openUnderError = dialog.isVisible();
                Key(box, Qt::Key_Return);
            })
            .On<TTimeSlotDialog>([&](TTimeSlotDialog *d) {
                // Gives delayed focus changes time to happen, so the checks below see the final
                // state.
                QTest::qWait(30);
                EXPECT_EQ(d->focusWidget(), Days(d));
                EXPECT_EQ(Days(d)->text(), QString(c.Typed));
                // The refused text must be replaced as a whole: 12 added to 99999 would be out of
                // range again, and the dialog would not close with 12.
                QTest::keyClicks(Days(d), "12");
                Key(d, Qt::Key_Return);
            });
    }
    EXPECT_EQ(dialog.Execute({-1, -1}, period), c.Refused);
    // A late error box would appear only after the dialog has closed; the short wait brings it
    // out, and the next line makes sure that no modal window is left.
    QTest::qWait(30);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    if (c.Refused) {
        EXPECT_EQ(errors, QStringList{"Enter a number from 1 to 9999"});
        EXPECT_TRUE(openUnderError);
        EXPECT_EQ(period.Days, 12);
    } else {
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_EQ(period.Days, 30);
    }
}

// Enter presses the default button without moving the focus, so a check made only when the edit
// loses focus would miss it. The cases cover both Enter keys, counts below and above the range,
// and Cancel as the one way out without an error.
INSTANTIATE_TEST_SUITE_P(
    Ways, TimeSlotBadDaysTest,
    testing::Values(
        BadDaysCase{"QuickClickOnOk", "0",
                    [](TTimeSlotDialog *d) { QTest::mouseClick(Find(d, "OKBtn"), Qt::LeftButton); },
                    true},
        BadDaysCase{"EnterWithZero", "0", [](TTimeSlotDialog *d) { Key(d, Qt::Key_Return); }, true},
        BadDaysCase{"EnterAboveTheRange", "99999",
                    [](TTimeSlotDialog *d) { Key(d, Qt::Key_Enter, Qt::KeypadModifier); }, true},
        BadDaysCase{
            "QuickClickOnCancel", "0",
            [](TTimeSlotDialog *d) { QTest::mouseClick(Find(d, "CancelBtn"), Qt::LeftButton); },
            false}),
    ByName());

TEST(TimeSlotDialogTest, OpensAtThePointOrCentred)
{
    TTimeSlotDialog dialog;
    // The point (-1, -1) asks for a centred window, as in the other tests; a real point is where
    // the top left corner must go.
    for (const QPoint at : {QPoint(100, 120), QPoint(-1, -1)}) {
        SCOPED_TRACE(at.x());
        TTimePeriod period;
        QRect frame;
        QRect area;
        ModalScript script;
        script.On<TTimeSlotDialog>([&](TTimeSlotDialog *d) {
            // The frame geometry includes the title bar and borders. With the client area alone
            // the corner would be off by their size.
            frame = d->frameGeometry();
            area = d->screen()->availableGeometry();
            Press(d, "CancelBtn");
        });
        dialog.Execute(at, period);
        // Centring halves whole pixel numbers, so a total difference of up to 4 pixels in both
        // directions together is accepted.
        if (at.x() < 0)
            EXPECT_LE((frame.center() - area.center()).manhattanLength(), 4);
        else
            EXPECT_EQ(frame.topLeft(), at);
    }
}

// The controls whose text must fit: captions of labels, buttons and group
// boxes, and the value of each picker and edit.
void ExpectTextsFitAndNothingOverlaps(QWidget *d)
{
    const auto controls = d->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        // Hidden controls have no valid layout to measure, and child windows such as a calendar
        // popup are laid out on their own.
        if (!w->isVisible() || w->isWindow())
            continue;
        const bool texted = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) ||
                            qobject_cast<QGroupBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
                            qobject_cast<QLineEdit *>(w);
        // Skips the inner editor of a picker or edit: the outer control is measured in its place,
        // and its size hint already allows for the text inside.
        if (!texted || qobject_cast<QLineEdit *>(w->parentWidget()) ||
            qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
            continue;
        SCOPED_TRACE(w->objectName().toStdString());
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // A line edit's size hint is a fixed number of characters: its
            // text, frame and margins must fit.
            const int frame = 2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
            EXPECT_GE(edit->width(),
                      edit->fontMetrics().horizontalAdvance(edit->text()) + frame + 4)
                << "cut off";
        } else {
            EXPECT_GE(w->width(), w->sizeHint().width()) << "cut off";
        }
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << "cut off";
    }
    for (QWidget *a : controls) {
        for (QWidget *b : controls) {
            // Comparing the pointers takes each pair once and leaves out a control with itself.
            // Only siblings are compared, because geometry is relative to the parent and a group
            // box naturally covers its own children. Unnamed helper widgets are left out.
            if (a >= b || a->parentWidget() != b->parentWidget() || !a->isVisible() ||
                !b->isVisible() || a->isWindow() || b->isWindow() || a->objectName().isEmpty() ||
                b->objectName().isEmpty())
                continue;
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
        }
    }
}

TEST(TimeSlotDialogTest, NothingIsCutOffOrOverlappedInEnglishAndGermanAt9To11Points)
{
    const char *radios[] = {"rbTmAll",   "rbTmNewer",    "rbTmOlder",   "rbTmSpan",
                            "rbTmToday", "rbTmPrevDays", "rbTmLastDays"};
    for (const int points : {9, 10, 11}) {
        for (const char *language : {"en", "de"}) {
            SCOPED_TRACE(testing::Message() << language << " " << points << " pt");
            // Font size and language are set before the dialog is constructed, so its layout is
            // computed for them from the start.
            const ScopedFontSize fontSize(points);
            ScopedLanguage scoped(language);
            TTimeSlotDialog dialog;
            TTimePeriod period = Period(TTimeMode::tmSpan);
            // The upper limit of the range and with four digits the widest valid count, so the
            // edit is measured at its fullest.
            period.Days = 9999;
            QSize firstSize;
            ModalScript script;
            script.On<TTimeSlotDialog>([&](TTimeSlotDialog *d) {
                for (const char *radio : radios) {
                    SCOPED_TRACE(radio);
                    QTest::mouseClick(Find<QRadioButton>(d, radio), Qt::LeftButton);
                    // Showing and hiding controls only schedules a new layout; without processing
                    // events the old positions would be measured.
                    QApplication::processEvents();
                    ExpectTextsFitAndNothingOverlaps(d);
                    // A default QSize counts as empty, so the size is taken once, in the first
                    // mode, and the other six modes are compared with it.
                    if (firstSize.isEmpty())
                        firstSize = d->size();
                    EXPECT_EQ(d->size(), firstSize) << "the size changes with the mode";
                }
                EXPECT_GE(d->width(), d->minimumSizeHint().width());
                Press(d, "CancelBtn");
            });
            dialog.Execute({-1, -1}, period);
        }
    }
}

} // namespace
