/*
 * Line edits for whole numbers in decimal, hexadecimal, octal or binary form. TCustomNumEdit
 * filters keys and calls hooks on key release and on leaving the field; TNumberEdit fills those
 * hooks. SetValue turns the number into text and Value reads the text back. While the user types,
 * only FValue follows the text; the text itself is formatted anew when the field is left, the
 * value is stepped or a format setting changes.
 */
#include "dialogs/NumberEd.h"

#include "fileops/PathUtils.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>

namespace
{

// Half-way values go to the even neighbour.
int RoundEven(double value)
{
    // With the default rounding mode 8.5 gives 8 and 9.5 gives 10.
    return int(std::nearbyint(value));
}

// Switching to another window or opening a popup menu is not leaving the field, so half-typed text
// stays as it is.
bool IsExitReason(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// A lone sign counts as empty, so Value reads it as 0 without a beep.
QString TrimmedNumberText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    const QString trimmed = text.mid(begin, end - begin);
    return trimmed == u"+" || trimmed == u"-" ? QString() : trimmed;
}

} // namespace

TCustomNumEdit::TCustomNumEdit(QWidget *parent) : QLineEdit(parent) {}

// Accepts everything; derived edits narrow it.
bool TCustomNumEdit::IsValidNumChar(QChar)
{
    return true;
}

void TCustomNumEdit::IncrementValue(int32_t) {}

// Checked before QLineEdit sees the key, so one refused character drops the whole key press. Keys
// without text, such as the arrows, pass straight through.
void TCustomNumEdit::keyPressEvent(QKeyEvent *event)
{
    for (const QChar ch : event->text()) {
        if (!IsValidNumChar(ch)) {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TCustomNumEdit::keyReleaseEvent(QKeyEvent *event)
{
    KeyReleased();
    QLineEdit::keyReleaseEvent(event);
}

void TCustomNumEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A held left button means that a click gave the focus; selecting all would then override the
    // cursor position the user chose.
    if (FAutoSelect && !QApplication::mouseButtons().testFlag(Qt::LeftButton))
        selectAll();
}

void TCustomNumEdit::focusOutEvent(QFocusEvent *event)
{
    // Comes before the base call, which emits editingFinished, so that receivers find the
    // formatted text.
    if (IsExitReason(event->reason()))
        DoExit();
    QLineEdit::focusOutEvent(event);
}

TNumberEdit::TNumberEdit(QWidget *parent) : TCustomNumEdit(parent)
{
    setText(QStringLiteral("0"));
}

// An explicit digit count wins, and plain decimal takes it even when it is 0. Otherwise the count
// follows from the bits: 32 bits give 8 hexadecimal, 11 octal, 32 binary or 10 zero-padded decimal
// digits.
int TNumberEdit::DigitCount() const
{
    if (FNumMode == nmDecimal || FDigits != 0)
        return FDigits;
    const double bits = std::min<int>(FBits, 63);
    switch (FNumMode) {
    case nmHex:
        return RoundEven(bits / 4 + 0.5);
    case nmOctal:
        return RoundEven(bits / 3 + 0.5);
    case nmBin:
        return RoundEven(bits + 0.5);
    case nmZeroDec:
        return int(bits * std::log10(2.0) + 1);
    case nmDecimal:
        break;
    }
    return FDigits;
}

QString TNumberEdit::Piece(int64_t x, int digits) const
{
    const QChar prefix = FPrefix ? NumModePrefix(FNumMode) : QChar();
    const QString mark = prefix.isNull() ? QString() : QString(prefix);
    switch (FNumMode) {
    case nmHex:
        // The cast takes the low 32 bits, so -1 is passed on as 4294967295.
        return mark + IntToHexStr(uint32_t(x), digits, FGroupDigits);
    case nmOctal:
        return mark + IntToOctStr(uint32_t(x), digits, FGroupDigits);
    case nmBin:
        return mark + IntToBinStr(uint32_t(x), digits, FGroupDigits);
    case nmZeroDec:
        return IntToDecStr(x, digits, FGroupDigits, true);
    case nmDecimal:
        break;
    }
    return IntToDecStr(x, digits, FGroupDigits, false);
}

void TNumberEdit::SetValue(int64_t value)
{
    const bool changed = value != FValue;
    FValue = value;
    QString shown;
    if (!FBytes) {
        shown = Piece(value, DigitCount());
    } else {
        int64_t rest = value;
        // Rounds up to whole bytes: 32 bits make 4 groups, 9 bits make 2. The lowest byte comes
        // first and each later one is put to its left.
        const int groups = (FBits - 1) / 8 + 1;
        for (int g = 0; g < groups; ++g) {
            const QString byte = Piece(rest & 255, NumModeByteDigits(FNumMode));
            shown = g == 0 ? byte : byte + u'_' + shown;
            rest /= 256;
        }
    }
    setText(shown);
    deselect();
    setCursorPosition(int(shown.size()));
    // setText clears the modified flag, so it has to be set again afterwards.
    if (changed)
        setModified(true);
}

int64_t TNumberEdit::ReadPart(const QString &part, TNumMode mode)
{
    try {
        switch (mode) {
        case nmHex:
            return HexStrToInt64(part);
        case nmOctal:
            return OctStrToInt64(part);
        case nmBin:
            return BinStrToInt64(part);
        case nmDecimal:
        case nmZeroDec:
            break;
        }
        bool ok = false;
        // A decimal part must fit a signed 32-bit number: 2147483648 fails. The throw leads to the
        // handler below, which beeps, sets FConvertError and yields 0.
        const int32_t value = RemoveSpaces(part).toInt(&ok);
        if (!ok)
            throw EConvertError(part);
        return value;
    } catch (const EConvertError &) {
        QApplication::beep();
        FConvertError = true;
        return 0;
    }
}

int64_t TNumberEdit::Value()
{
    QString rest = TrimmedNumberText(text());
    if (rest.isEmpty())
        return 0;
    TNumMode mode = FInpNumMd;
    if (FPrefix) {
        const QChar first = rest[0];
        mode = first == u'$' ? nmHex : first == u'%' ? nmOctal : first == u'!' ? nmBin : nmDecimal;
    }
    FConvertError = false;
    uint64_t value = 0;
    // Parts between underscores are base-256 digits, so decimal "1_2" reads as 1 * 256 + 2 = 258.
    // Unsigned arithmetic lets a long input wrap around.
    while (!rest.isEmpty())
        value = value * 256 + uint64_t(ReadPart(ReadNextItem(rest, u'_'), mode));
    return int64_t(value);
}

bool TNumberEdit::IsValidNumChar(QChar ch)
{
    const QString trimmed = text().trimmed();
    const bool allSelected = hasSelectedText() && selectedText().size() == text().size();
    // The text's first character decides the number form, unless the field is empty or fully
    // selected: the typed character then becomes the first. After "$1", an F is checked as
    // hexadecimal.
    const QChar deciding = !trimmed.isEmpty() && !allSelected ? trimmed[0] : ch;
    if (FPrefix) {
        FInpNumMd = deciding == u'$'   ? nmHex
                    : deciding == u'%' ? nmOctal
                    : deciding == u'!' ? nmBin
                                       : nmDecimal;
    }
    // Control characters such as Backspace arrive as text too and must get through.
    if (ch.unicode() <= 0x20)
        return true;
    return ch.unicode() <= 0xFF && NumModeAccepts(FInpNumMd, ch);
}

void TNumberEdit::IncrementValue(int32_t delta)
{
    // Steps from FValue, not from the text, and adds unsigned so that the sum wraps at the 64-bit
    // limits.
    SetValue(int64_t(uint64_t(FValue) + uint64_t(int64_t(delta))));
}

// Keeps FValue in step with typing without touching the text or the cursor.
void TNumberEdit::KeyReleased()
{
    FValue = Value();
}

void TNumberEdit::DoExit()
{
    SetValue(Value());
}

// Shows the number again only when the setting really changes, so setting the same value leaves
// typed text alone.
template <class T> void TNumberEdit::ChangeForm(T &field, T value)
{
    if (value != field) {
        field = value;
        Reshow();
    }
}

void TNumberEdit::SetBits(uint16_t bits)
{
    // 0 stands for 32 bits.
    ChangeForm(FBits, bits == 0 ? uint16_t(32) : bits);
}

void TNumberEdit::SetDigits(uint16_t digits)
{
    ChangeForm(FDigits, digits);
}

void TNumberEdit::SetGroupDigits(uint16_t groupDigits)
{
    ChangeForm(FGroupDigits, groupDigits);
}

void TNumberEdit::SetPrefix(bool prefix)
{
    ChangeForm(FPrefix, prefix);
}

void TNumberEdit::SetBytes(bool bytes)
{
    ChangeForm(FBytes, bytes);
}

void TNumberEdit::SetNumMode(TNumMode mode)
{
    // Set even when the mode stays the same, because IsValidNumChar may have switched it after a
    // prefix character.
    FInpNumMd = mode;
    ChangeForm(FNumMode, mode);
}
