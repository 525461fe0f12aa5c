/*
 * Lets the user pick the period and the timestamp by which files are chosen, and hands the choice
 * back through the caller's TTimePeriod. Execute loads the record into the controls, runs the
 * dialog and writes the record only when the user accepts. One from picker serves as date or time
 * picker, so its full value lives in FFromValue, and the change handlers merge the part on show
 * into it. ShowModeControls moves the shared pickers and the day count into the row of the chosen
 * mode, before the dialog is placed, when it is shown and after each click on a mode.
 */
#include "dialogs/TimeSlotDlg.h"

#include "dialogs/NumUpDown.h"
#include "dialogs/NumberEd.h"
#include "dialogs/Placement.h"
#include "dialogs/TranslateComponent.h"
#include "platform/LocaleFormats.h"
#include "platform/Translation.h"

#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace
{

// Columns of the time slot grid: the radio buttons, the labels "from:" and
// "to:", the pickers and the day count.
constexpr int RadioColumn = 0;
constexpr int LabelColumn = 1;
constexpr int PickerColumn = 2;

// The first unquoted position of one of the letters in a Qt format text.
qsizetype FormatPosition(const QString &format, const QString &letters)
{
    // A doubled quote flips this twice and so changes nothing. In "d 'de' MMMM" the search for M
    // gives 7, and the d inside the quotes is passed over.
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'\'')
            quoted = !quoted;
        else if (!quoted && letters.contains(format[i]))
            return i;
    }
    return -1;
}

// Hands the control back with its own type, so that it can be created, named and stored in one
// expression.
template <class T> T *Named(T *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// A control that keeps its place in the layout while hidden, so that the
// dialog does not change its size from mode to mode.
void KeepPlaceWhenHidden(QWidget *control)
{
    // sizePolicy() returns a copy, so the changed policy has to be set again to take effect.
    QSizePolicy policy = control->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    control->setSizePolicy(policy);
}

QDateTimeEdit *NewPicker(QWidget *parent, const char *name)
{
    // Midnight matters for the later comparisons: ToDate only ever gets new dates, so its time
    // stays 00:00.
    auto *picker = Named(new QDateTimeEdit(parent), name);
    picker->setCalendarPopup(true);
    picker->setTime(QTime(0, 0));
    KeepPlaceWhenHidden(picker);
    return picker;
}

} // namespace

// Returns 1 for a 24-hour clock and 0 when the short time format has an AM/PM marker: "HH:mm"
// gives -1, thus 1, while "h:mm AP" finds the A at 5, thus 0.
int LocaleTimeFlag(const QLocale &locale)
{
    return FormatPosition(locale.timeFormat(QLocale::ShortFormat), QStringLiteral("aA")) < 0;
}

// Returns 0 for month first, 1 for day first, 2 for year first. "M/d/yy" has the month at 0 and
// the day at 2, giving 0; "dd.MM.yy" has them at 3 and 0, giving 1.
int LocaleDateOrder(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = FormatPosition(format, QStringLiteral("d"));
    const qsizetype month = FormatPosition(format, QStringLiteral("M"));
    const qsizetype year = FormatPosition(format, QStringLiteral("y"));
    // A format without day or month also counts as year first; one without a year is still judged
    // by its day and month.
    if (day < 0 || month < 0 || (year >= 0 && year < day && year < month))
        return 2;
    return day < month ? 1 : 0;
}

TTimeSlotDialog::TTimeSlotDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TimeSlotDialog"));
    setWindowTitle(N_("Select time slot for files to be copied"));
    // The controls must exist before FormCreate, which sets the formats of the pickers and reads
    // the first FFromValue from one of them.
    BuildControls();
    FormCreate();
    ScaleGlyphs(this, DesignDpi, WindowDpi(this));
}

void TTimeSlotDialog::BuildControls()
{
    gbTimeSlot = Named(new QGroupBox(N_("T&ime slot"), this), "gbTimeSlot");
    rbTmAll = Named(new QRadioButton(N_("&All"), gbTimeSlot), "rbTmAll");
    rbTmNewer = Named(new QRadioButton(N_("All si&nce"), gbTimeSlot), "rbTmNewer");
    rbTmOlder = Named(new QRadioButton(N_("All &before"), gbTimeSlot), "rbTmOlder");
    rbTmSpan = Named(new QRadioButton(N_("Time &period"), gbTimeSlot), "rbTmSpan");
    rbTmToday = Named(new QRadioButton(N_("&Today from"), gbTimeSlot), "rbTmToday");
    rbTmPrevDays = Named(new QRadioButton(N_("Ol&der than"), gbTimeSlot), "rbTmPrevDays");
    rbTmLastDays = Named(new QRadioButton(N_("Not o&lder than"), gbTimeSlot), "rbTmLastDays");
    lbFrom = Named(new QLabel(N_("&from:"), gbTimeSlot), "lbFrom");
    lbTo = Named(new QLabel(N_("t&o:"), gbTimeSlot), "lbTo");
    FromDate = NewPicker(gbTimeSlot, "FromDate");
    ToDate = NewPicker(gbTimeSlot, "ToDate");
    reDays = Named(new TRangeEdit(gbTimeSlot), "reDays");
    udDays = Named(new TNumUpDown(gbTimeSlot), "udDays");
    lbDays = Named(new QLabel(N_("da&ys"), gbTimeSlot), "lbDays");
    rbTmAll->setChecked(true);
    // A buddy takes the focus when the label's shortcut key is pressed, since a label cannot take
    // it itself.
    lbFrom->setBuddy(FromDate);
    lbTo->setBuddy(ToDate);
    lbDays->setBuddy(reDays);
    for (QWidget *control : {static_cast<QWidget *>(lbFrom), static_cast<QWidget *>(lbTo),
                             static_cast<QWidget *>(reDays), static_cast<QWidget *>(udDays),
                             static_cast<QWidget *>(lbDays)})
        KeepPlaceWhenHidden(control);
    reDays->SetMinValue(1);
    reDays->SetMaxValue(9999);
    reDays->SetValue(1);
    // Four digits and a little room, as the day count needs no more.
    reDays->setMinimumWidth(reDays->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    reDays->setMaximumWidth(reDays->minimumWidth());
    udDays->SetAssociate(reDays);

    FSlotGrid = new QGridLayout(gbTimeSlot);
    // The order here sets the grid rows, and the row numbers written out below rely on it: 3 is
    // the time period, 4 is today, 6 is "Not older than".
    const QRadioButton *radios[] = {rbTmAll,   rbTmNewer,    rbTmOlder,   rbTmSpan,
                                    rbTmToday, rbTmPrevDays, rbTmLastDays};
    // Each row gets the height of the tallest control that can land in it, so the radio buttons
    // stay put when a picker or the day count changes rows.
    const int rowHeight = std::max(FromDate->sizeHint().height(), reDays->sizeHint().height());
    for (int row = 0; row < 7; ++row) {
        auto *radio = const_cast<QRadioButton *>(radios[row]);
        FSlotGrid->addWidget(radio, row, RadioColumn);
        FSlotGrid->setRowMinimumHeight(row, rowHeight);
        // clicked comes only from the user, not from setChecked, so Execute can preset a mode
        // without running this; toggled would also fire twice per change, for the old and the new
        // button.
        connect(radio, &QRadioButton::clicked, this, [this] { rbTmClick(); });
    }
    // The labels never move. ShowModeControls looks up their rows to place the two pickers of a
    // time period, the second one in the row below the radio button.
    FSlotGrid->addWidget(lbFrom, 3, LabelColumn, Qt::AlignRight);
    FSlotGrid->addWidget(lbTo, 4, LabelColumn, Qt::AlignRight);
    FSlotGrid->addWidget(FromDate, 1, PickerColumn);
    FSlotGrid->addWidget(ToDate, 2, PickerColumn);
    FDaysRow = new QHBoxLayout;
    FDaysRow->setSpacing(0);
    FDaysRow->addWidget(reDays);
    FDaysRow->addWidget(udDays);
    FDaysRow->addSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    FDaysRow->addWidget(lbDays);
    FDaysRow->addStretch();
    FSlotGrid->addLayout(FDaysRow, 6, PickerColumn);
    FSlotGrid->setColumnStretch(PickerColumn, 1);

    rgTimeSelect = Named(new QGroupBox(N_("Time&stamp"), this), "rgTimeSelect");
    FTimeSelectItems = new QButtonGroup(this);
    auto *items = new QHBoxLayout(rgTimeSelect);
    const char *captions[] = {N_("&Modified"), N_("C&reated"), N_("Bot&h")};
    for (int index = 0; index < 3; ++index) {
        auto *item = new QRadioButton(captions[index], rgTimeSelect);
        item->setObjectName(QStringLiteral("rgTimeSelect%1").arg(index));
        // The id is the number behind TTimeRef: Execute casts between the two in both directions,
        // so the captions must keep the order of that enum.
        FTimeSelectItems->addButton(item, index);
        items->addWidget(item, 1);
    }
    FTimeSelectItems->button(0)->setChecked(true);

    OKBtn =
        Named(new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), N_("O&K"), this),
              "OKBtn");
    CancelBtn = Named(
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), N_("&Cancel"), this),
        "CancelBtn");
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(FromDate, &QDateTimeEdit::dateTimeChanged, this, [this] { FromDateChange(); });
    connect(ToDate, &QDateTimeEdit::dateTimeChanged, this, [this] { ToDateChange(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *form = new QVBoxLayout(this);
    form->addWidget(gbTimeSlot);
    form->addWidget(rgTimeSelect);
    form->addLayout(buttons);
    // A fixed size, from what the controls need in this language and font.
    form->setSizeConstraint(QLayout::SetFixedSize);
}

void TTimeSlotDialog::FormCreate()
{
    TranslateComponent(this, gnugettext::DefaultDomain);
    const QLocale locale = InterfaceLocale();
    // The pickers and their calendars take it over: month and day names in
    // the language of the dialog's texts.
    setLocale(locale);
    // Quoted letters aside, HH counts to 23 and AP makes hh count to 12, so the two must be chosen
    // together.
    TpShortTimeFmt =
        LocaleTimeFlag(locale) != 0 ? QStringLiteral("HH:mm") : QStringLiteral("hh:mm AP");
    // Only the order of the parts comes from the locale; separators and the four-digit year are
    // fixed. A locale with "dd/MM/yy" therefore shows dd.MM.yyyy.
    switch (LocaleDateOrder(locale)) {
    case 0:
        DpShortdateFmt = QStringLiteral("MM/dd/yyyy");
        break;
    case 1:
        DpShortdateFmt = QStringLiteral("dd.MM.yyyy");
        break;
    default:
        DpShortdateFmt = QStringLiteral("yyyy-MM-dd");
        break;
    }
    FFromValue = FromDate->dateTime();
    FromDate->setDisplayFormat(DpShortdateFmt);
    ToDate->setDisplayFormat(DpShortdateFmt);
}

// Finds the row of a control that sits directly in the slot grid. The other three values are
// wanted by getItemPosition and then dropped.
int TTimeSlotDialog::RowOf(const QWidget *lineOf) const
{
    int row = 0;
    int column = 0;
    int rows = 0;
    int columns = 0;
    FSlotGrid->getItemPosition(FSlotGrid->indexOf(lineOf), &row, &column, &rows, &columns);
    return row;
}

void TTimeSlotDialog::PlaceInRow(QWidget *control, const QWidget *lineOf)
{
    const int row = RowOf(lineOf);
    // This takes the control out of the layout only; it remains a child of the group box and is
    // laid out again by the next call.
    FSlotGrid->removeWidget(control);
    FSlotGrid->addWidget(control, row, PickerColumn);
}

void TTimeSlotDialog::PlaceDaysInRow(const QWidget *lineOf)
{
    const int row = RowOf(lineOf);
    // The edit, its arrows and the label travel as one nested layout. removeItem does not delete
    // it, so the same object can be added again.
    FSlotGrid->removeItem(FDaysRow);
    FSlotGrid->addLayout(FDaysRow, row, PickerColumn);
}

void TTimeSlotDialog::ShowModeControls()
{
    lbDays->hide();
    reDays->hide();
    udDays->hide();
    // Every mode starts from the date format, even today. That lifts a date range pinned by an
    // earlier time format, so a new date in FFromValue gets into the picker before the today
    // branch pins the range again.
    ShowFromValue(DpShortdateFmt);
    if (rbTmNewer->isChecked()) {
        lbFrom->hide();
        lbTo->hide();
        PlaceInRow(FromDate, rbTmNewer);
        FromDate->show();
        ToDate->hide();
    } else if (rbTmOlder->isChecked()) {
        lbFrom->hide();
        lbTo->hide();
        FromDate->hide();
        PlaceInRow(ToDate, rbTmOlder);
        ToDate->show();
    } else if (rbTmSpan->isChecked()) {
        lbFrom->show();
        lbTo->show();
        PlaceInRow(FromDate, lbFrom);
        FromDate->show();
        PlaceInRow(ToDate, lbTo);
        ToDate->show();
    } else if (rbTmToday->isChecked()) {
        lbFrom->hide();
        lbTo->hide();
        PlaceInRow(FromDate, rbTmToday);
        ShowFromValue(TpShortTimeFmt);
        FromDate->show();
        ToDate->hide();
    } else {
        lbFrom->hide();
        lbTo->hide();
        FromDate->hide();
        ToDate->hide();
        // With all files chosen no value is needed, and the day count hidden at the top stays
        // hidden.
        if (rbTmAll->isChecked())
            return;
        PlaceDaysInRow(rbTmLastDays->isChecked() ? rbTmLastDays : rbTmPrevDays);
        lbDays->show();
        reDays->show();
        udDays->show();
    }
}

void TTimeSlotDialog::ShowFromValue(const QString &format)
{
    // Without this, changing format or range could signal FromDateChange, which would write a
    // half-changed picker value into FFromValue.
    const QSignalBlocker blocker(FromDate);
    FromDate->setDisplayFormat(format);
    const bool showsDate = format == DpShortdateFmt;
    // A format without date sections pins the picker's date range to the
    // date it holds; a date format must free it again.
    if (showsDate) {
        FromDate->clearMinimumDate();
        FromDate->clearMaximumDate();
    }
    FromDate->setCalendarPopup(showsDate);
    // Comes last, once the range is free, to restore the part that the previous format did not
    // show.
    FromDate->setDateTime(FFromValue);
}

void TTimeSlotDialog::showEvent(QShowEvent *event)
{
    ShowModeControls();
    QDialog::showEvent(event);
}

void TTimeSlotDialog::rbTmClick()
{
    ShowModeControls();
    // The controls stand in their new places at once, not only when the
    // event loop gets round to it.
    FSlotGrid->activate();
    // The grid inside the group box is settled first, then the dialog's own layout around it.
    layout()->activate();
}

void TTimeSlotDialog::FromDateChange()
{
    // The format tells which half the user is editing. Only that half is taken over, so choosing a
    // time for today keeps the from date, and choosing a date keeps the time.
    if (FromDate->displayFormat() != DpShortdateFmt) {
        FFromValue.setTime(FromDate->time());
        return;
    }
    FFromValue.setDate(FromDate->date());
    // Moving the start past the end drags the end along. FFromValue may carry a time: with 08:30
    // on the same day as ToDate's 00:00 the test is true as well, but setting the same date
    // changes nothing.
    if (ToDate->dateTime() < FFromValue) {
        const QSignalBlocker blocker(ToDate);
        ToDate->setDate(FFromValue.date());
    }
}

void TTimeSlotDialog::ToDateChange()
{
    // The mirror of FromDateChange: an end before the start pulls the start back to the same day,
    // keeping its time. FFromValue is changed even while the from picker is hidden.
    if (ToDate->dateTime() < FFromValue) {
        FFromValue.setDate(ToDate->date());
        if (FromDate->displayFormat() == DpShortdateFmt) {
            const QSignalBlocker blocker(FromDate);
            FromDate->setDate(FFromValue.date());
        }
    }
}

void TTimeSlotDialog::accept()
{
    if (reDays->isVisible()) {
        // Leaving without QDialog::accept keeps the dialog open, so that the count can be
        // corrected.
        if (!reDays->CheckRange())
            return;
    } else {
        // A count the mode does not use is kept in range without a word: the
        // user could not see the edit to correct it.
        reDays->SetValue(reDays->Value());
    }
    QDialog::accept();
}

// The one table between buttons and modes, read both ways: Execute looks for the button of a mode,
// CheckedMode for the mode of a button. Its order need not match the rows, but a new mode needs an
// entry here and a larger array size.
std::array<std::pair<QRadioButton *, TTimeMode>, 7> TTimeSlotDialog::ModeButtons() const
{
    return {{{rbTmAll, TTimeMode::tmAll},
             {rbTmNewer, TTimeMode::tmNewer},
             {rbTmOlder, TTimeMode::tmOlder},
             {rbTmSpan, TTimeMode::tmSpan},
             {rbTmToday, TTimeMode::tmToday},
             {rbTmLastDays, TTimeMode::tmLastDays},
             {rbTmPrevDays, TTimeMode::tmPrevDays}}};
}

TTimeMode TTimeSlotDialog::CheckedMode() const
{
    for (const auto &[button, mode] : ModeButtons()) {
        if (button->isChecked())
            return mode;
    }
    return TTimeMode::tmAll;
}

bool TTimeSlotDialog::Execute(QPoint pos, TTimePeriod &timeSlot)
{
    {
        // Values set here are no changes of the user.
        const QSignalBlocker fromBlocker(FromDate);
        const QSignalBlocker toBlocker(ToDate);
        // Dat1 gives the day and DayTime the time of day, joined here into the one value that both
        // forms of the from picker draw on.
        FFromValue = QDateTime(DateTimeToDate(timeSlot.Dat1), DateTimeToTime(timeSlot.DayTime));
        FromDate->setDateTime(FFromValue);
        ToDate->setDate(DateTimeToDate(timeSlot.Dat2));
    }
    reDays->SetValue(timeSlot.Days);
    QRadioButton *checked = rbTmAll; // also for a mode the dialog does not offer
    for (const auto &[button, mode] : ModeButtons()) {
        if (mode == timeSlot.Mode)
            checked = button;
    }
    checked->setChecked(true);
    // button() returns null for an id the group does not have; the next line then falls back to
    // the first choice.
    QAbstractButton *item = FTimeSelectItems->button(int(timeSlot.TmRef));
    (item ? item : FTimeSelectItems->button(0))->setChecked(true);
    // Sized for its controls before it is placed, so that all of it fits the work area.
    ShowModeControls();
    adjustSize();
    PlaceForm(this, pos, false);
    if (exec() != QDialog::Accepted)
        return false;
    // Read from FFromValue, not from the picker, which may show only the date or only the time.
    const QDateTime from = FFromValue;
    timeSlot.Dat1 = DateToDateTime(from.date());
    timeSlot.Dat2 = DateToDateTime(ToDate->date());
    // The time as a fraction of a day of 1440 minutes, with seconds dropped: 08:30 is 510 minutes,
    // about 0.354.
    timeSlot.DayTime = (from.time().hour() * 60 + from.time().minute()) / 1440.0;
    timeSlot.Days = int32_t(reDays->Value());
    timeSlot.Mode = CheckedMode();
    timeSlot.TmRef = TTimeRef(FTimeSelectItems->checkedId());
    return true;
}
