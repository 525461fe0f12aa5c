/*
 * Checks SafeFormat with printf-like formats against typed arguments. The first test covers
 * formats that fit their arguments, the second those that do not, which must give an error text
 * instead of a crash or a half-filled result. Both run their tables through the helper Format.
 */
#include "fileops/SafeFormat.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// Result stays null in the error test, which derives the expected text from Format.
struct FormatCase {
    const char *Format;
    std::vector<FormatArg> Args;
    const char *Result;
};

// An initializer list cannot be built from a vector at run time, hence one branch per count. A
// case with three arguments would need another branch, since the default passes just two.
QString Format(const FormatCase &c)
{
    // SafeFormat takes an initializer list; spell out the argument counts used here.
    const QString format = QString::fromUtf8(c.Format);
    switch (c.Args.size()) {
    case 0:
        return SafeFormat(format, {});
    case 1:
        return SafeFormat(format, {c.Args[0]});
    default:
        return SafeFormat(format, {c.Args[0], c.Args[1]});
    }
}

const QString Text = QStringLiteral("abcdef");

} // namespace

TEST(SafeFormat, FormatsTextAndNumbers)
{
    // Precision sets the least number of digits in hex: 13 under %.8x gives 0000000D, but a value
    // of ten digits keeps them all. A signed -1 gives eight F digits. For text, width only pads
    // and precision cuts: [%2s] keeps abcdef, [%.2s] gives ab.
    const FormatCase cases[] = {
        {"File \"%s\"", {Text}, "File \"abcdef\""},
        {"%s-%s", {Text, QStringLiteral("x")}, "abcdef-x"},
        {"%u copied", {uint64_t(42)}, "42 copied"},
        {"%u", {UINT64_MAX}, "18446744073709551615"},
        {"%d", {int64_t(-5)}, "-5"},
        {"%d", {INT64_MIN}, "-9223372036854775808"},
        {"%.8x", {int64_t(13)}, "0000000D"},
        {"%x", {int64_t(0xABCDEF)}, "ABCDEF"},
        {" (0x%.8x)", {int64_t(-1)}, " (0xFFFFFFFF)"},
        {"%.8x", {uint64_t(0x123456789A)}, "123456789A"},
        {"[%5s]", {QStringLiteral("ab")}, "[   ab]"},
        {"[%-5s]", {QStringLiteral("ab")}, "[ab   ]"},
        {"[%.2s]", {Text}, "[ab]"},
        {"[%2s]", {Text}, "[abcdef]"},
        {"[%5d]", {int64_t(42)}, "[   42]"},
        {"[%.3d]", {int64_t(7)}, "[007]"},
        {"100%%", {}, "100%"},
        {"%d%%", {int64_t(5)}, "5%"},
        {"", {}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Format(c), QString::fromUtf8(c.Result)) << c.Format;
}

TEST(SafeFormat, FormatThatDoesNotFitItsArgumentsGivesFormatError)
{
    const FormatCase cases[] = {
        {"Error opening \"%s\"", {}, nullptr},
        {"%s and %s", {Text}, nullptr},
        {"%d", {Text}, nullptr},
        {"%s", {int64_t(1)}, nullptr},
        {"%u", {Text}, nullptr},
        {"50%", {}, nullptr},
        {"%q", {Text}, nullptr},
        {"%*d", {int64_t(3), int64_t(4)}, nullptr},
        {"%99999999999999999999s", {Text}, nullptr},
        {"%-", {Text}, nullptr},
    };
    // The error text repeats the format unchanged, with no argument filled in.
    for (const auto &c : cases)
        EXPECT_EQ(Format(c), QStringLiteral("Format error: ") + QString::fromUtf8(c.Format))
            << c.Format;
}
