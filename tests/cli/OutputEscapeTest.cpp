// Names as the command line writes them.

#include "cli/OutputEscape.h"

#include "QtPrinters.h"

#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{
// A byte of a name that is not UTF-8, as platform/PathCodec holds it.
QString RawByte(char16_t byte)
{
    return QString(QChar(char16_t(0xDC00 + byte)));
}

bool IsControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || (u >= 0xDC80 && u <= 0xDC9F);
}

// What a reader of the output does: a line that holds a backslash pair the
// escaping writes is read back escape by escape, any other line is the text.
QString ReadBack(const QString &written)
{
    if (!written.contains(QRegularExpression(QStringLiteral(R"(\\[ntxu\\])"))))
        return written;
    QString text;
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (written[i] != u'\\') {
            text += written[i];
            continue;
        }
        const QChar kind = written[++i];
        if (kind == u'n') {
            text += u'\n';
        } else if (kind == u't') {
            text += u'\t';
        } else if (kind == u'\\') {
            text += u'\\';
        } else if (kind == u'x') {
            const auto byte = char16_t(written.mid(i + 1, 2).toUShort(nullptr, 16));
            text += byte < 0x80 ? QString(QChar(byte)) : RawByte(byte);
            i += 2;
        } else { // u
            text += QChar(char16_t(written.mid(i + 1, 4).toUShort(nullptr, 16)));
            i += 4;
        }
    }
    return text;
}
} // namespace

TEST(EscapeControls, ControlCharactersAreWrittenSoALineStaysOneLine)
{
    const struct {
        QString Text, Written;
    } cases[] = {
        {"plain.txt", "plain.txt"},
        {"back\\slash.txt", "back\\slash.txt"}, // no pair that reads as an escape: as it is
        {"C:\\dir\\file\\", "C:\\dir\\file\\"},
        {"a\nb.txt", "a\\nb.txt"},
        {"tab\there", "tab\\there"},
        {QStringLiteral("cr\r\x01\x1b[2J\x1f\x7f"), "cr\\x0D\\x01\\x1B[2J\\x1F\\x7F"},
        {"C:\\dir\\x\ty", "C:\\\\dir\\\\x\\ty"}, // backslashes doubled beside a control
        // A real backslash and n is not a newline; a line with such a pair is escaped.
        {"a\\nb.txt", "a\\\\nb.txt"},
        {"a\\\\b \\t \\x41 \\u0085", "a\\\\\\\\b \\\\t \\\\x41 \\\\u0085"},
        // C1 controls as characters and as the raw bytes of a name that is not UTF-8.
        {QStringLiteral("caf\u00e9\u0085\u009b2J"), "caf\u00e9\\u0085\\u009B2J"},
        {"x" + RawByte(0x9B) + "2J" + RawByte(0x80), "x\\x9B2J\\x80"},
        // A raw Latin-1 letter and a character outside the BMP are no controls.
        {"caf" + RawByte(0xE9), "caf" + RawByte(0xE9)},
        {QStringLiteral("heart \U0001F49B"), QStringLiteral("heart \U0001F49B")},
        {QStringLiteral("\U0001F49B\x01"), QStringLiteral("\U0001F49B\\x01")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Text));
        EXPECT_EQ(EscapeControls(c.Text), c.Written);
        EXPECT_EQ(ReadBack(EscapeControls(c.Text)), c.Text);
    }
}

TEST(EscapeControls, EveryTextReadsBackFromItsOutputWhichHoldsNoControl)
{
    // All strings of up to four pieces, each one that the rule treats apart.
    const QStringList pieces = {"\\", "n",    "x", "u",           "t",
                                "\n", "\x1b", "a", RawByte(0x9B), QStringLiteral("\u0085")};
    QStringList texts = {QString()};
    for (int length = 1; length <= 4; ++length) {
        QStringList longer;
        for (const QString &text : texts)
            for (const QString &piece : pieces)
                longer += text + piece;
        texts = longer;
        for (const QString &text : longer) {
            const QString written = EscapeControls(text);
            ASSERT_EQ(ReadBack(written), text) << testing::PrintToString(text);
            ASSERT_TRUE(std::none_of(written.begin(), written.end(), IsControl))
                << testing::PrintToString(written);
        }
    }
}
