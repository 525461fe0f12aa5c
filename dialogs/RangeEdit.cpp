#include "dialogs/MsgDialogs.h"
#include "dialogs/NumberEd.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>
#include <algorithm>
#include <utility>

EUserRangeError::EUserRangeError(int32_t minValue, int32_t maxValue, TNumMode mode)
    : EIntError(RangeErrorText(minValue, maxValue, mode))
{
}

TRangeEdit::TRangeEdit(QWidget *parent) : TNumberEdit(parent) {}

bool TRangeEdit::InRange(int64_t value) const
{
    return FMinValue == FMaxValue || (FMinValue <= value && value <= FMaxValue);
}

void TRangeEdit::SetValue(int64_t value)
{
    if (FMinValue != FMaxValue)
        value = std::clamp(value, FMinValue, FMaxValue);
    TNumberEdit::SetValue(value);
}

void TRangeEdit::SetMinValue(int64_t value)
{
    FMinValue = value;
    SetValue(FValue);
}

void TRangeEdit::SetMaxValue(int64_t value)
{
    FMaxValue = value;
    SetValue(FValue);
}

QString TRangeEdit::ErrorText() const
{
    return RangeErrorText(int32_t(FMinValue), int32_t(FMaxValue), NumMode());
}

void TRangeEdit::DoExit()
{
    FValue = Value();
    if (FRangeCheck) {
        FRangeError = !InRange(FValue);
        if (FRangeError) {
            QApplication::beep();
            throw EUserRangeError(int32_t(FMinValue), int32_t(FMaxValue), NumMode());
        }
    }
    SetValue(FValue);
    TNumberEdit::DoExit();
}

bool TRangeEdit::CheckRange()
{
    FValue = Value();
    FRangeError = FRangeCheck && !InRange(FValue);
    if (!FRangeError) {
        SetValue(FValue);
        return true;
    }
    // The error of a quick click (press and release in one go) is still
    // waiting to be shown; it is shown here, once.
    FErrorPending = false;
    QApplication::beep();
    setFocus(Qt::OtherFocusReason);
    // Selected, so that typing replaces the wrong value.
    selectAll();
    ErrorDialog(ErrorText());
    return false;
}

void TRangeEdit::focusOutEvent(QFocusEvent *event)
{
    try {
        TCustomNumEdit::focusOutEvent(event);
    } catch (const EUserRangeError &error) {
        // Past the number edit's own check, which has just failed.
        QLineEdit::focusOutEvent(event); // NOLINT(bugprone-parent-virtual-call)
        // The focus comes back, and the error is shown as the application
        // shows errors, once the focus change that led here is over; not
        // when CheckRange has shown it meanwhile, nor when the edit's window
        // has closed (a Cancel pressed while leaving).
        FErrorPending = true;
        QTimer::singleShot(0, this, [this, message = error.Message()] {
            if (!std::exchange(FErrorPending, false) || !isVisible())
                return;
            setFocus(Qt::OtherFocusReason);
            ErrorDialog(message);
        });
    }
}
