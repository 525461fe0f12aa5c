/*
 * Checks that file names survive the way from bytes to QString and back unchanged, even when they
 * are not valid UTF-8. DecodePath turns valid sequences into ordinary text and each remaining byte
 * into one lone low surrogate, which valid UTF-8 can never produce; EncodePath reverses both. A
 * table covers the kinds of malformed input, a loop covers the short byte strings exhaustively,
 * and DecodeArguments is held to the same rule for the command line.
 */
#include "platform/PathCodec.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

// Builds the expected escapes: byte 0xE9 becomes the single unit U+DCE9.
QString Escaped(std::initializer_list<unsigned char> bytes)
{
    QString text;
    for (unsigned char b : bytes)
        text += QChar(char16_t(0xDC00 + b));
    return text;
}

struct TCodecCase {
    const char *What;
    QByteArray Bytes;
    QString Text; // what the bytes decode to
};

} // namespace

TEST(PathCodec, DecodesValidUtf8AndEscapesEveryOtherByteAndBack)
{
    // An overlong C0 AF must not become "/", which would encode back as the one byte 2F. ED B3 A9
    // spells U+DCE9, itself an escape; taken as text it would come back as the single byte E9, so
    // its three bytes are escaped one by one.
    const TCodecCase cases[] = {
        {"empty", "", QString()},
        {"ASCII", "/tmp/a b.txt", QStringLiteral("/tmp/a b.txt")},
        {"valid two-byte", "caf\xc3\xa9.txt", QString::fromUtf8("caf\xc3\xa9.txt")},
        {"valid three-byte", "\xe2\x82\xac", QString(QChar(0x20AC))},
        {"valid four-byte", "\xf0\x9f\x98\x80", QString::fromUcs4(U"\U0001F600")},
        {"highest code point", "\xf4\x8f\xbf\xbf", QString::fromUcs4(U"\U0010FFFF")},
        {"Latin-1", "caf\xe9.txt", "caf" + Escaped({0xE9}) + ".txt"},
        {"lone continuation bytes", "\x80\xbf", Escaped({0x80, 0xBF})},
        {"overlong slash", "\xc0\xaf", Escaped({0xC0, 0xAF})},
        {"overlong three-byte", "\xe0\x80\xaf", Escaped({0xE0, 0x80, 0xAF})},
        {"overlong four-byte", "\xf0\x80\x80\xaf", Escaped({0xF0, 0x80, 0x80, 0xAF})},
        {"encoded high surrogate", "\xed\xa0\x80", Escaped({0xED, 0xA0, 0x80})},
        {"encoded escape code point", "\xed\xb3\xa9", Escaped({0xED, 0xB3, 0xA9})},
        {"above U+10FFFF", "\xf4\x90\x80\x80", Escaped({0xF4, 0x90, 0x80, 0x80})},
        {"truncated at the end", "a\xe2\x82", u'a' + Escaped({0xE2, 0x82})},
        {"truncated in the middle",
         "\xe2\x82"
         "b",
         Escaped({0xE2, 0x82}) + u'b'},
        {"truncated four-byte then valid", "\xf0\x9f\x98\xc3\xa9",
         Escaped({0xF0, 0x9F, 0x98}) + QChar(0xE9)},
        {"bytes F5 to FF", "\xf5\xfe\xff", Escaped({0xF5, 0xFE, 0xFF})},
    };
    for (const TCodecCase &c : cases) {
        SCOPED_TRACE(c.What);
        const QString text = DecodePath(c.Bytes);
        EXPECT_EQ(text, c.Text);
        EXPECT_EQ(EncodePath(text), c.Bytes);
    }
}

TEST(PathCodec, EveryByteStringOfUpToTwoBytesComesBack)
{
    // Starts at 1 because a file name cannot hold a zero byte. The loops cover 255 + 255 * 255 =
    // 65280 strings, and ASSERT stops at the first that fails.
    for (int a = 1; a < 256; ++a) {
        QByteArray bytes(1, char(a));
        ASSERT_EQ(EncodePath(DecodePath(bytes)), bytes) << a;
        for (int b = 1; b < 256; ++b) {
            bytes = QByteArray(1, char(a)) + char(b);
            ASSERT_EQ(EncodePath(DecodePath(bytes)), bytes) << a << ' ' << b;
        }
    }
}

TEST(PathCodec, NamesThatDifferInOneByteStayDifferent)
{
    // Replacing bad bytes by one common character would make these two names equal, and one file
    // could be taken for the other.
    EXPECT_NE(DecodePath("caf\xe9"), DecodePath("caf\xe8"));
    EXPECT_NE(DecodePath("caf\xe9"), DecodePath("caf\xc3\xa9"));
    EXPECT_NE(DecodePath("caf\xe9"), DecodePath("caf?"));
}

TEST(PathCodec, TextThatNoNameDecodesToStillEncodes)
{
    // A lone surrogate outside the escapes stands for no byte: it becomes U+FFFD.
    const QString loneHigh = u'a' + QString(QChar(0xD800)) + u'b';
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xbd escape.
    EXPECT_EQ(EncodePath(loneHigh), QByteArray("a\xef\xbf\xbd"
                                               "b"));
    // U+DC41 would stand for byte 0x41, "A", but ASCII is never escaped, so it counts as a stray
    // surrogate.
    EXPECT_EQ(EncodePath(QString(QChar(0xDC41))), QByteArray("\xef\xbf\xbd"));
    EXPECT_EQ(EncodePath(QString::fromUtf8("\xc3\xa9")), QByteArray("\xc3\xa9"));
}

TEST(PathCodec, ArgumentsAreDecodedAsNames)
{
    const char *argv[] = {"prog", "caf\xe9", "--filter=*.txt"};
    EXPECT_EQ(DecodeArguments(3, argv),
              QStringList({"prog", "caf" + Escaped({0xE9}), "--filter=*.txt"}));
}
