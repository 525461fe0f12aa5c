/*
 * Turns integers into padded, grouped digit text and reads such text back. Writers work in a fixed
 * order of digits, padding, grouping, so separators come on top of the requested width. Octal and
 * binary readers share one wrapping parser, while hexadecimal has its own with a digit limit; the
 * raising readers pass a Try function to one helper that throws when it gives false. Prefixes stay
 * apart from the digits: readers strip or normalise them, and RangeErrorText puts them on itself.
 */
#include "numbers/NumberUtils.h"

#include "fileops/SafeFormat.h"
#include "platform/Translation.h"

namespace
{

// Gives -1 for anything but an ASCII hex digit, so callers must test for a negative result before
// using it.
int HexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

QString DigitsOf(uint32_t value, int base)
{
    return QString::number(value, base).toUpper();
}

// The text after an optional "-" and an optional prefix; spaces removed.
struct Unsigned {
    bool Negative = false;
    QString Digits;
};

// The sign is taken before the prefix: "-%17" gives Negative and "17", while "%-17" leaves "-17"
// in Digits, which the digit loop rejects. Spaces go last, so a minus after a leading space is not
// seen as a sign either.
Unsigned SplitSign(QString text, QChar prefix)
{
    Unsigned parts;
    if (text.startsWith(u'-')) {
        parts.Negative = true;
        text.remove(0, 1);
    }
    if (text.startsWith(prefix))
        text.remove(0, 1);
    parts.Digits = RemoveSpaces(text);
    return parts;
}

// Octal and binary: every character a digit below Base, wrapping past 64 bits.
bool TryWrappingStrToInt64(const QString &text, QChar prefix, int base, int64_t &value)
{
    // Cleared before the first return, so a failed read leaves 0 and not a partial number.
    value = 0;
    if (text.isEmpty())
        return false;
    const Unsigned parts = SplitSign(text, prefix);
    uint64_t result = 0;
    for (const QChar ch : parts.Digits) {
        const int digit = ch.unicode() - u'0';
        if (digit < 0 || digit >= base)
            return false;
        // Unsigned arithmetic makes the overflow a defined wrap modulo 2^64; in a signed type it
        // would be undefined.
        result = result * uint64_t(base) + uint64_t(digit);
    }
    value = int64_t(parts.Negative ? 0 - result : result);
    return true;
}

// Runs a Try reader and throws when it gives false. The message is loaded only then, and it quotes
// the text as passed in, before spaces or prefix are removed.
int64_t Raising(bool (*reader)(const QString &, int64_t &), const QString &text,
                const char *message)
{
    int64_t value = 0;
    if (!reader(text, value))
        throw EConvertError(SafeFormat(gnugettext::LoadResString(message), {text}));
    return value;
}

} // namespace

EConvertError::EConvertError(const QString &message) : std::runtime_error(message.toStdString()) {}

QChar NumModePrefix(TNumMode mode)
{
    switch (mode) {
    case nmHex:
        return u'$';
    case nmOctal:
        return u'%';
    case nmBin:
        return u'!';
    case nmDecimal:
    case nmZeroDec:
        break;
    }
    return {};
}

// Judges one character without its position, so "5-" can pass in decimal and the finished text
// still needs parsing. The prefixed notations refuse spaces and "-" here, although their readers
// take both.
bool NumModeAccepts(TNumMode mode, QChar ch)
{
    const char16_t c = ch.unicode();
    const bool digit = c >= u'0' && c <= u'9';
    switch (mode) {
    case nmHex:
        return c == u'$' || digit || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    case nmOctal:
        return c == u'%' || (c >= u'0' && c <= u'7');
    case nmBin:
        return c == u'!' || c == u'0' || c == u'1';
    case nmDecimal:
    case nmZeroDec:
        break;
    }
    return c == u' ' || c == u'+' || c == u'-' || digit;
}

// The widths are those of the largest byte, 255: FF, 377 and 11111111.
int NumModeByteDigits(TNumMode mode)
{
    switch (mode) {
    case nmHex:
        return 2;
    case nmBin:
        return 8;
    case nmDecimal:
    case nmOctal:
    case nmZeroDec:
        break;
    }
    return 3;
}

QString InsertSeparators(const QString &text, int n, QChar sep)
{
    QString result = text;
    if (n <= 0)
        return result;
    qsizetype p = result.size();
    // Working from the right keeps the positions still to come valid after each insertion.
    // "1234567" with n = 3 is cut at 4, then at 1, giving "1 234 567"; the strict comparison keeps
    // a separator from landing in front of "123".
    while (p > n) {
        p -= n;
        result.insert(p, sep);
    }
    return result;
}

// Never shortens: a text already as long as len, or a len of zero or less, comes back unchanged.
QString PadLeft(const QString &text, QChar ch, int len)
{
    return text.size() >= len ? text : QString(len - text.size(), ch) + text;
}

// For -5 and three digits, zero filling gives "-005", because the sign is added after padding, and
// space filling gives " -5", because the sign counts toward the width.
QString IntToDecStr(int64_t value, int digits, int group, bool zeroFill)
{
    QString text;
    if (zeroFill) {
        // Negating as unsigned also works for the lowest int64_t, whose magnitude
        // 9223372036854775808 does not fit the signed type.
        const uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
        text = PadLeft(QString::number(magnitude), u'0', digits);
        if (value < 0)
            text.prepend(u'-');
    } else {
        text = PadLeft(QString::number(value), u' ', digits);
    }
    return InsertSeparators(text, group, u' ');
}

// 48879 with six digits and groups of two becomes "BEEF", then "00BEEF", then "00 BE EF".
QString IntToHexStr(uint32_t value, int digits, int group)
{
    return InsertSeparators(PadLeft(DigitsOf(value, 16), u'0', digits), group, u' ');
}

QString IntToOctStr(uint32_t value, int digits, int group)
{
    return InsertSeparators(PadLeft(DigitsOf(value, 8), u'0', digits), group, u' ');
}

QString IntToBinStr(uint32_t value, int digits, int group)
{
    return InsertSeparators(PadLeft(DigitsOf(value, 2), u'0', digits), group, u' ');
}

QString RemoveSpaces(const QString &text)
{
    QString result = text;
    result.remove(u' ');
    return result;
}

bool TryHexStrToInt64(const QString &text, int64_t &value)
{
    value = 0;
    if (text.isEmpty())
        return false;
    QString rest = text;
    const bool negative = rest.startsWith(u'-');
    if (negative)
        rest.remove(0, 1);
    // Adding a missing prefix lets one check below serve both spellings. A lone "-" stays empty
    // here and fails that check, as does a bare "$".
    if (!rest.isEmpty() && !rest.startsWith(u'$'))
        rest.prepend(u'$');
    rest = RemoveSpaces(rest);
    if (rest.size() < 2 || rest[0] != u'$')
        return false;
    uint64_t result = 0;
    int significant = 0;
    for (qsizetype i = 1; i < rest.size(); ++i) {
        const int digit = HexDigit(rest[i]);
        if (digit < 0)
            return false;
        // Leading zeros do not count toward the limit of 16, so a long zero-filled value still
        // reads; a seventeenth significant digit is refused before it could push bits out.
        if (significant > 0 || digit != 0)
            ++significant;
        if (significant > 16)
            return false;
        result = result * 16 + uint64_t(digit);
    }
    // "$FFFFFFFFFFFFFFFF" gives -1, and the same digits after a minus give 1.
    value = int64_t(negative ? 0 - result : result);
    return true;
}

bool TryOctStrToInt64(const QString &text, int64_t &value)
{
    return TryWrappingStrToInt64(text, u'%', 8, value);
}

bool TryBinStrToInt64(const QString &text, int64_t &value)
{
    return TryWrappingStrToInt64(text, u'!', 2, value);
}

int64_t HexStrToInt64(const QString &text)
{
    return Raising(TryHexStrToInt64, text, R_("%s is not a valid hex value"));
}

int64_t OctStrToInt64(const QString &text)
{
    return Raising(TryOctStrToInt64, text, R_("%s is not a valid octal value"));
}

int64_t BinStrToInt64(const QString &text)
{
    return Raising(TryBinStrToInt64, text, R_("%s is not a valid binary value"));
}

QString RangeErrorText(int32_t minValue, int32_t maxValue, TNumMode mode)
{
    // The prefixed notations show the bit pattern, so a bound of -1 appears as $FFFFFFFF; the
    // decimal ones print the signed value.
    const uint32_t lo = uint32_t(minValue);
    const uint32_t hi = uint32_t(maxValue);
    QString from;
    QString to;
    switch (mode) {
    case nmHex:
        from = u'$' + DigitsOf(lo, 16);
        to = u'$' + DigitsOf(hi, 16);
        break;
    case nmOctal:
        from = u'%' + IntToOctStr(lo, 1, 0);
        to = u'%' + IntToOctStr(hi, 1, 0);
        break;
    case nmBin:
        from = u'!' + IntToBinStr(lo, 1, 0);
        to = u'!' + IntToBinStr(hi, 1, 0);
        break;
    case nmDecimal:
    case nmZeroDec:
        from = QString::number(minValue);
        to = QString::number(maxValue);
        break;
    }
    return SafeFormat(gnugettext::LoadResString(R_("Enter a number from %s to %s")), {from, to});
}
