#pragma once
// The dialog in which the user edits the time slot of a copy run: one radio
// button per kind of period, date and time pickers and a day count that stand
// on the line of the chosen kind, and the file time the test uses. Created
// once and reused; its texts are translated (domain "default") when it is
// created, its picker formats and calendars follow the interface locale
// (InterfaceLocale).

#include "timeslot/TimePeriod.h"

#include <QDateTime>
#include <QDialog>
#include <QPoint>
#include <QString>
#include <array>
#include <utility>

class QButtonGroup;
class QDateTimeEdit;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLocale;
class QPushButton;
class QRadioButton;
class TNumUpDown;
class TRangeEdit;

// The locale's clock as the Windows flag has it: 0 for 12 hours, 1 for 24.
int LocaleTimeFlag(const QLocale &locale);
// The locale's date order: 0 month-day-year, 1 day-month-year, 2 year-month-day.
int LocaleDateOrder(const QLocale &locale);

class TTimeSlotDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TTimeSlotDialog(QWidget *parent = nullptr);

    // Shows the dialog for the period with its top-left corner at Pos (a
    // negative coordinate centres it). True when OK closed it: then every
    // field of TimeSlot is rewritten, whatever the mode; otherwise TimeSlot
    // stays as it was.
    bool Execute(QPoint pos, TTimePeriod &timeSlot);

    // The picker formats chosen from the locale, in the pickers' notation:
    // "MM/dd/yyyy", "dd.MM.yyyy" or "yyyy-MM-dd"; "HH:mm" or "hh:mm AP".
    QString DateFormat() const { return DpShortdateFmt; }
    QString TimeFormat() const { return TpShortTimeFmt; }

public slots:
    // OK and Enter: refused while the day count is outside its range.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildControls();
    void FormCreate();
    void ShowModeControls();
    void rbTmClick();
    void FromDateChange();
    void ToDateChange();
    // The row of the grid that holds LineOf.
    int RowOf(const QWidget *lineOf) const;
    void PlaceInRow(QWidget *control, const QWidget *lineOf);
    void PlaceDaysInRow(const QWidget *lineOf);
    TTimeMode CheckedMode() const;
    // The radio button of each mode.
    std::array<std::pair<QRadioButton *, TTimeMode>, 7> ModeButtons() const;
    void ShowFromValue(const QString &format);

    // The value of FromDate: its date when it shows a date, its time of day
    // when it shows a time; the picker itself keeps only what it shows.
    QDateTime FFromValue;

    QGroupBox *gbTimeSlot;
    QGridLayout *FSlotGrid;
    QRadioButton *rbTmAll;
    QRadioButton *rbTmNewer;
    QRadioButton *rbTmOlder;
    QRadioButton *rbTmSpan;
    QRadioButton *rbTmToday;
    QRadioButton *rbTmPrevDays;
    QRadioButton *rbTmLastDays;
    QLabel *lbFrom;
    QLabel *lbTo;
    QDateTimeEdit *FromDate;
    QDateTimeEdit *ToDate;
    TRangeEdit *reDays;
    TNumUpDown *udDays;
    QLabel *lbDays;
    QHBoxLayout *FDaysRow;
    QGroupBox *rgTimeSelect;
    QButtonGroup *FTimeSelectItems;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    QString DpShortdateFmt;
    QString TpShortTimeFmt;
};
