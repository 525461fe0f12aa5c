#pragma once
// Edits for whole numbers. TNumberEdit shows a 64-bit value in decimal,
// hexadecimal, octal or binary notation, drops typed characters that do not
// belong to the notation (with the error beep) and reads the value back from
// its text. TRangeEdit keeps the value between MinValue and MaxValue and,
// when the user leaves it with a value outside (or CheckRange finds one),
// beeps, keeps the focus and shows the range error in an error box. The up/down buttons that step
// them are TNumUpDown (NumUpDown.h).

#include "numbers/NumberUtils.h"

#include <QLineEdit>
#include <cstdint>

// Integer errors of the run-time library.
class EIntError : public std::runtime_error
{
public:
    explicit EIntError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// A value outside the range of a TRangeEdit: "Enter a number from 1 to 7200".
class EUserRangeError : public EIntError
{
public:
    EUserRangeError(int32_t minValue, int32_t maxValue, TNumMode mode);
};

// The base of the numeric edits: a filter on typed characters, a step
// operation, select all on entry and hooks for key release and exit.
class TCustomNumEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TCustomNumEdit(QWidget *parent = nullptr);

    Qt::Alignment Alignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment alignment) { setAlignment(alignment); }
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool on) { FAutoSelect = on; }

    // Whether a typed character is accepted; the base accepts every one.
    virtual bool IsValidNumChar(QChar ch);
    // Changes the value by Delta; the base does nothing.
    virtual void IncrementValue(int32_t delta);

protected:
    // Run after every key release, and when the focus moves to another
    // control of the window (not when the window itself loses the focus).
    virtual void KeyReleased() {}
    virtual void DoExit() {}

    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool FAutoSelect = true;
};

class TNumberEdit : public TCustomNumEdit
{
    Q_OBJECT

public:
    explicit TNumberEdit(QWidget *parent = nullptr);

    // Reading parses the text as it stands; writing formats and shows it.
    int64_t Value();
    virtual void SetValue(int64_t value);
    // Whether the last reading of the text met an invalid part.
    bool CheckError() const { return FConvertError; }

    // Changing any of these shows the value again in the new form. The
    // windows keep the decimal defaults; the tests set them to drive the
    // other notations.
    uint16_t Bits() const { return FBits; } // 0 stores 32
    void SetBits(uint16_t bits);
    uint16_t Digits() const { return FDigits; } // 0: from Bits
    void SetDigits(uint16_t digits);
    uint16_t GroupDigits() const { return FGroupDigits; }
    void SetGroupDigits(uint16_t groupDigits);
    bool Prefix() const { return FPrefix; }
    void SetPrefix(bool prefix);
    bool Bytes() const { return FBytes; }
    void SetBytes(bool bytes);
    TNumMode NumMode() const { return FNumMode; }
    void SetNumMode(TNumMode mode);

    bool IsValidNumChar(QChar ch) override;
    void IncrementValue(int32_t delta) override;

protected:
    void KeyReleased() override;
    void DoExit() override;

    int64_t FValue = 0;

private:
    void Reshow() { SetValue(FValue); }
    // Sets a field of the form and shows the value again when it changed.
    template <class T> void ChangeForm(T &field, T value);
    int DigitCount() const;
    QString Piece(int64_t x, int digits) const;
    int64_t ReadPart(const QString &part, TNumMode mode);

    uint16_t FBits = 32;
    uint16_t FDigits = 0;
    uint16_t FGroupDigits = 0;
    bool FConvertError = false;
    bool FPrefix = true;
    bool FBytes = false;
    TNumMode FInpNumMd = nmDecimal;
    TNumMode FNumMode = nmDecimal;
};

class TRangeEdit : public TNumberEdit
{
    Q_OBJECT

public:
    explicit TRangeEdit(QWidget *parent = nullptr);

    // Equal bounds mean no range: no clamping and no check on exit.
    int64_t MinValue() const { return FMinValue; }
    void SetMinValue(int64_t value);
    int64_t MaxValue() const { return FMaxValue; }
    void SetMaxValue(int64_t value);
    bool RangeCheck() const { return FRangeCheck; }
    void SetRangeCheck(bool on) { FRangeCheck = on; }
    // The result of the last range check, on leaving the edit or by CheckRange.
    bool RangeError() const { return FRangeError; }
    // For OK buttons, Enter and the like, which need not move the focus and so
    // may never run the check on leaving: with a value outside the range,
    // beeps, puts the focus here, shows the range error and gives false;
    // otherwise shows the value clamped and gives true.
    bool CheckRange();

    // Clamps the value into the range, then shows it.
    void SetValue(int64_t value) override;

protected:
    // Raises EUserRangeError when the text is outside the range.
    void DoExit() override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool InRange(int64_t value) const;
    QString ErrorText() const;

    int64_t FMinValue = 0;
    int64_t FMaxValue = 100;
    bool FRangeError = false;
    bool FRangeCheck = true;
    // An error raised on leaving, to be shown once the focus change is over.
    bool FErrorPending = false;
};
