#pragma once
// Whole numbers as text and back in decimal, hexadecimal, octal and binary
// notation. Writers never fail and add no prefix; readers give false (Try...)
// or raise EConvertError. Nothing here keeps state.

#include <QChar>
#include <QString>
#include <cstdint>
#include <stdexcept>

// The notation of a number; the ordinals are fixed.
enum TNumMode : uint8_t { nmDecimal = 0, nmHex = 1, nmOctal = 2, nmBin = 3, nmZeroDec = 4 };

// The prefix of a notation ("$", "%", "!"); a null character for the decimal ones.
QChar NumModePrefix(TNumMode mode);
// Whether the key filter of a numeric edit in this notation accepts the character.
bool NumModeAccepts(TNumMode mode, QChar ch);
// The digits one byte takes in the notation: 3, 2, 3, 8, 3.
int NumModeByteDigits(TNumMode mode);

// A text that is not a number of its notation.
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// Groups Text from the right: Sep after every N characters, counting every
// character (signs and filling spaces too). N <= 0 leaves the text alone.
QString InsertSeparators(const QString &text, int n, QChar sep);
QString PadLeft(const QString &text, QChar ch, int len);

// Decimal digits: zero-filled after the sign to at least Digits digits, or
// right-aligned in a field of Digits characters; then grouped by Group.
QString IntToDecStr(int64_t value, int digits, int group, bool zeroFill);
// Upper-case hexadecimal, octal and binary digits of a 32-bit pattern, filled
// with zeros to at least Digits, then grouped by Group.
QString IntToHexStr(uint32_t value, int digits, int group);
QString IntToOctStr(uint32_t value, int digits, int group);
QString IntToBinStr(uint32_t value, int digits, int group);

QString RemoveSpaces(const QString &text);

// Readers of an optional "-", the optional prefix and digits (spaces are
// ignored). Hexadecimal takes at most 16 significant digits, read as a
// two's-complement pattern; octal and binary wrap silently past 64 bits and
// read an empty remainder as 0.
bool TryHexStrToInt64(const QString &text, int64_t &value);
bool TryOctStrToInt64(const QString &text, int64_t &value);
bool TryBinStrToInt64(const QString &text, int64_t &value);
// The same, raising EConvertError with a message that quotes the text.
int64_t HexStrToInt64(const QString &text);
int64_t OctStrToInt64(const QString &text);
int64_t BinStrToInt64(const QString &text);

// "Enter a number from 1 to 7200": the bounds in the notation, the
// hexadecimal, octal and binary ones with their prefix and 32-bit patterns.
QString RangeErrorText(int32_t minValue, int32_t maxValue, TNumMode mode);
