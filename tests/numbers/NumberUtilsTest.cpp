// Numbers as text and back: the writers' digit counts and groups, the readers'
// prefixes, signs, limits and wrapping, and the messages of their errors.

#include "numbers/NumberUtils.h"

#include "QtPrinters.h"
#include "ScopedLanguage.h"

#include <gtest/gtest.h>

namespace
{

// The messages are resource strings of the "classlib" domain, which the
// program's start registers.
class NumberMessages : public testing::Environment
{
public:
    // GoogleTest calls this before the first test runs, so tests that compare message texts find
    // the domain registered and English chosen, whatever the locale of the machine.
    void SetUp() override
    {
        gnugettext::AddDomainForResourceString(gnugettext::ClassLibDomain);
        gnugettext::UseLanguage(QStringLiteral("en"));
    }
};
// The initialiser runs before main, so the environment is registered by the time the tests start.
// GoogleTest owns the object and deletes it; the pointer is here only to give the call a place at
// namespace scope.
[[maybe_unused]] const auto *const numberMessages =
    testing::AddGlobalTestEnvironment(new NumberMessages);

// Groups are counted from the right over characters, not digits, so a minus takes part: "-123456"
// has seven characters, and groups of 3 leave the sign alone in front as "- 123 456". A text that
// is exactly one group gets no separator before it, and a group size of 0 or below leaves the text
// unchanged.
TEST(NumberTextTest, SeparatorsGroupFromTheRightCountingEveryCharacter)
{
    const struct {
        const char *Text;
        int N;
        const char *Result;
    } cases[] = {
        {"1234567", 3, "1 234 567"},
        {"-123456", 3, "- 123 456"},
        {"123", 3, "123"},
        {"1234", 1, "1 2 3 4"},
        {"1234", 0, "1234"},
        {"1234", -2, "1234"},
        {"", 2, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(InsertSeparators(c.Text, c.N, u' '), QString(c.Result));
    }
    // The width is a minimum: a text that is already longer comes back whole, not cut.
    EXPECT_EQ(PadLeft("7", u'0', 3), QString("007"));
    EXPECT_EQ(PadLeft("1234", u'0', 3), QString("1234"));
}

// The second argument is the least number of digits and the third the group size, 0 meaning no
// groups. With zeros as filling the minus is not counted: -42 at 5 gives "-00042". INT64_MIN is
// here because its magnitude, 9223372036854775808, does not fit a positive int64_t; at 20 digits
// its 19 digits get one zero.
TEST(NumberTextTest, WritersFillAndGroupTheirDigits)
{
    const struct {
        QString Result;
        const char *Expected;
    } cases[] = {
        {IntToDecStr(-42, 5, 0, true), "-00042"},
        {IntToDecStr(42, 5, 0, false), "   42"},
        {IntToDecStr(-42, 0, 0, false), "-42"},
        {IntToDecStr(123456, 3, 0, false), "123456"},
        {IntToDecStr(1234567, 0, 3, false), "1 234 567"},
        {IntToDecStr(INT64_MIN, 0, 0, false), "-9223372036854775808"},
        {IntToDecStr(INT64_MIN, 20, 0, true), "-09223372036854775808"},
        {IntToHexStr(255, 4, 2), "00 FF"},
        {IntToHexStr(0, 0, 0), "0"},
        {IntToHexStr(4294967295u, 8, 0), "FFFFFFFF"},
        {IntToHexStr(0xabcdef, 0, 0), "ABCDEF"},
        {IntToOctStr(0, 0, 0), "0"},
        {IntToOctStr(8, 4, 0), "0010"},
        {IntToOctStr(4294967295u, 0, 0), "37777777777"},
        {IntToBinStr(5, 8, 4), "0000 0101"},
        {IntToBinStr(0, 0, 0), "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.Result, QString(c.Expected));
}

// Filling comes before grouping: 1234 at width 6 is "  1234", which groups of 3 split into "  1"
// and "234". The result is therefore seven characters wide, one more than asked for. The filling
// blanks and the separator are the same character, so RemoveSpaces takes out both before toInt.
TEST(NumberTextTest, GroupedDecimalWithFillingSpacesReadsBackWithoutThem)
{
    const QString text = IntToDecStr(1234, 6, 3, false);
    EXPECT_EQ(text, QString("  1 234"));
    EXPECT_EQ(RemoveSpaces(text).toInt(), 1234);
}

// One row for one reader. The reader is a function pointer, so a single test body serves the three
// notations. Value counts only where Valid is true; a refused text must give 0.
struct ReadCase {
    const char *Name;
    bool (*Reader)(const QString &, int64_t &);
    const char *Text;
    bool Valid;
    int64_t Value;
};

PRINT_CASE_BY_NAME(ReadCase)

class NumberReadTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(NumberReadTest, ReadsTheValueOrRefusesTheText)
{
    const ReadCase &c = GetParam();
    // The start value is neither 0 nor the expected value of any row, so a reader that leaves its
    // output untouched is caught, also when it refuses the text.
    int64_t value = 12345;
    EXPECT_EQ(c.Reader(c.Text, value), c.Valid);
    EXPECT_EQ(value, c.Valid ? c.Value : 0);
}

const auto Hex = TryHexStrToInt64;
const auto Oct = TryOctStrToInt64;
const auto Bin = TryBinStrToInt64;

// The notations differ in strictness. Hex refuses a lone prefix or minus and more than 16
// significant digits, while octal and binary read a lone prefix as 0 and let high bits fall out.
// Octal 1 and 21 sevens sets all 64 bits, -1; one more digit 0 shifts that by three bits and gives
// -8. In all three the minus stands before the prefix, so "-$1F" is -31 but "$-1F" is refused.
INSTANTIATE_TEST_SUITE_P(
    Notations, NumberReadTest,
    testing::Values(
        ReadCase{"HexWithPrefix", Hex, "$1F", true, 31},
        ReadCase{"HexNegativeWithPrefix", Hex, "-$1F", true, -31},
        ReadCase{"HexNegativeWithoutPrefix", Hex, "-1F", true, -31},
        ReadCase{"HexLowerCase", Hex, "1f", true, 31},
        ReadCase{"HexWithSpaces", Hex, "$ 1 F", true, 31},
        ReadCase{"HexSignAfterPrefix", Hex, "$-1F", false, 0},
        ReadCase{"HexLonePrefix", Hex, "$", false, 0}, ReadCase{"HexLoneMinus", Hex, "-", false, 0},
        ReadCase{"HexEmpty", Hex, "", false, 0}, ReadCase{"HexNotADigit", Hex, "$1G", false, 0},
        ReadCase{"HexLargest", Hex, "7FFFFFFFFFFFFFFF", true, INT64_MAX},
        ReadCase{"HexSixteenDigitsAreTwosComplement", Hex, "FFFFFFFFFFFFFFFF", true, -1},
        ReadCase{"HexSmallest", Hex, "$8000000000000000", true, INT64_MIN},
        ReadCase{"HexSeventeenSignificantDigits", Hex, "10000000000000000", false, 0},
        ReadCase{"HexLeadingZerosDoNotCount", Hex, "00000000000000001", true, 1},
        ReadCase{"OctWithPrefix", Oct, "%17", true, 15},
        ReadCase{"OctNegative", Oct, "-%17", true, -15},
        ReadCase{"OctWithSpaces", Oct, "1 7", true, 15},
        ReadCase{"OctLonePrefix", Oct, "%", true, 0}, ReadCase{"OctLoneMinus", Oct, "-", true, 0},
        ReadCase{"OctMinusPrefix", Oct, "-%", true, 0}, ReadCase{"OctEmpty", Oct, "", false, 0},
        ReadCase{"OctEight", Oct, "8", false, 0},
        ReadCase{"OctAllBits", Oct, "1777777777777777777777", true, -1},
        ReadCase{"OctWrapsSilently", Oct, "17777777777777777777770", true, -8},
        ReadCase{"BinLonePrefix", Bin, "!", true, 0},
        ReadCase{"BinWithPrefixAndGroups", Bin, "!0000 0101", true, 5},
        ReadCase{"BinNegative", Bin, "-101", true, -5}, ReadCase{"BinTwo", Bin, "2", false, 0},
        ReadCase{"BinWrapsPast64Bits", Bin,
                 "1"
                 "0000000000000000000000000000000000000000000000000000000000000001",
                 true, 1}),
    ByName());

// These readers throw EConvertError where the Try readers return false. The message quotes the
// text exactly as passed, so the blank in front of " 9" shows up in it.
TEST(NumberTextTest, RaisingReadersQuoteTheTextAsPassed)
{
    EXPECT_EQ(HexStrToInt64("-$1f"), -31);
    EXPECT_EQ(OctStrToInt64("%777"), 511);
    EXPECT_EQ(BinStrToInt64("!11"), 3);
    const struct {
        int64_t (*Reader)(const QString &);
        const char *Text;
        const char *Message;
        const char *German;
    } cases[] = {
        {HexStrToInt64, "$-1F", "$-1F is not a valid hex value",
         "$-1F ist kein gültiger Hexadezimalwert"},
        {OctStrToInt64, " 9", " 9 is not a valid octal value", " 9 ist kein gültiger Oktalwert"},
        {BinStrToInt64, "2", "2 is not a valid binary value", "2 ist kein gültiger Binärwert"},
    };
    for (const auto &c : cases) {
        for (const char *language : {"en", "de"}) {
            SCOPED_TRACE(language);
            // The language is switched before the read, and the message is compared while the
            // switch still holds.
            ScopedLanguage scoped(language);
            try {
                c.Reader(c.Text);
                // Reached only if the reader returned instead of throwing; without it, a text
                // accepted by mistake would pass unnoticed.
                ADD_FAILURE() << c.Text << " was read";
            } catch (const EConvertError &e) {
                EXPECT_EQ(e.Message(),
                          QString::fromUtf8(QString(language) == "de" ? c.German : c.Message));
            }
        }
    }
}

// Both bounds are written in the notation of the mode with its prefix: 8 in octal is %10 and 5 in
// binary is !101. A negative bound in hex appears as its 32-bit two's complement, so -1 is
// $FFFFFFFF and not a 16-digit number.
TEST(NumberTextTest, RangeErrorNamesTheBoundsInTheNotation)
{
    const struct {
        int32_t Min, Max;
        TNumMode Mode;
        const char *Text;
    } cases[] = {
        {1, 7200, nmDecimal, "Enter a number from 1 to 7200"},
        {1, 9999, nmZeroDec, "Enter a number from 1 to 9999"},
        {-5, 5, nmDecimal, "Enter a number from -5 to 5"},
        {-1, 255, nmHex, "Enter a number from $FFFFFFFF to $FF"},
        {0, 8, nmOctal, "Enter a number from %0 to %10"},
        {1, 5, nmBin, "Enter a number from !1 to !101"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RangeErrorText(c.Min, c.Max, c.Mode), QString(c.Text));
    ScopedLanguage german("de");
    EXPECT_EQ(RangeErrorText(1, 9999, nmDecimal),
              QString("Geben Sie eine Zahl von 1 bis 9999 ein"));
}

// The digit count is what the largest byte, 255, needs: 255, $FF, %377 and !11111111 give 3, 2, 3
// and 8. Signs and blanks pass only in the two decimal modes, so the key filter is narrower than
// the readers, which do take "-$1F". A prefix of 0 stands for a mode without one.
TEST(NumberTextTest, KeyFilterSetsAndByteDigitsOfTheNotations)
{
    const struct {
        TNumMode Mode;
        const char *Accepted;
        const char *Refused;
        int ByteDigits;
        char Prefix;
    } cases[] = {
        {nmDecimal, " +-0123456789", "$%!aA.", 3, 0},
        {nmHex, "$0123456789ABCDEFabcdef", "%!gG -+", 2, '$'},
        {nmOctal, "%01234567", "89$! -", 3, '%'},
        {nmBin, "!01", "2%$ -", 8, '!'},
        {nmZeroDec, " +-0123456789", "$%!a", 3, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Mode));
        for (const char *ch = c.Accepted; *ch; ++ch)
            EXPECT_TRUE(NumModeAccepts(c.Mode, QChar(*ch))) << *ch;
        for (const char *ch = c.Refused; *ch; ++ch)
            EXPECT_FALSE(NumModeAccepts(c.Mode, QChar(*ch))) << *ch;
        EXPECT_EQ(NumModeByteDigits(c.Mode), c.ByteDigits);
        EXPECT_EQ(NumModePrefix(c.Mode), QChar(c.Prefix));
    }
}

} // namespace
