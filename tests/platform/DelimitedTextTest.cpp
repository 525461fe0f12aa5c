/*
 * Splits delimited text into lists and compares them with the expected entries, for several
 * delimiters and quote characters. Both tests run a table through ReadDelimitedText: one explores
 * blanks, quotes and incomplete input, the other goes from a wanted list to a text that must read
 * back as it. The second relies on the default quote character, while the first passes both
 * characters in each row.
 */
#include "platform/DelimitedText.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

// With a size of -1 the text ends at its first U+0000. Rows with a U+0000 inside must give the
// size, or the characters behind it would never reach the reader.
QString Text(const char16_t *text, qsizetype size = -1)
{
    return size < 0 ? QString::fromUtf16(text) : QString::fromUtf16(text, size);
}

// A blank ends an unquoted entry just as a delimiter does, and characters below U+0020 count as
// blanks. An ending delimiter adds an empty entry, so "a," gives two entries, but "a, " gives one
// because a blank follows. A quote has meaning only at the start of an entry, and an unterminated
// one runs to the end of the text.
TEST(DelimitedTextTest, ReadsEntriesWithBlanksQuotesAndEmptyEntries)
{
    const struct {
        const char *Name;
        QString Text;
        QStringList List;
        QChar Delimiter = u',';
        QChar Quote = u'"';
    } cases[] = {
        {"empty", Text(u""), {}},
        {"only blanks", Text(u" \t\r\n"), {}},
        {"plain", Text(u"a,b,c"), {"a", "b", "c"}},
        {"blanks around entries", Text(u"  a , b\t"), {"a", "b"}},
        {"blank inside ends the entry", Text(u"a b,c"), {"a", "b", "c"}},
        {"control characters are blanks",
         Text(u"\x01"
              u"a\x1f,b"),
         {"a", "b"}},
        {"empty entry between", Text(u"a,,b"), {"a", "", "b"}},
        {"empty entry first", Text(u",a"), {"", "a"}},
        {"delimiter last", Text(u"a,"), {"a", ""}},
        {"delimiter then blanks", Text(u"a, "), {"a"}},
        {"delimiter alone", Text(u","), {"", ""}},
        {"two delimiters", Text(u",,"), {"", "", ""}},
        {"two quotes", Text(u"\"\""), {""}},
        {"quoted delimiter and blank", Text(u"\"a, b\",c"), {"a, b", "c"}},
        {"doubled quotes", Text(u"\"say \"\"hi\"\"\""), {"say \"hi\""}},
        {"unterminated quote", Text(u"x,\"open, end"), {"x", "open, end"}},
        {"text after the closing quote", Text(u"\"ab\"cd,e"), {"ab", "cd", "e"}},
        {"quote inside a plain entry", Text(u"a\"b,c"), {"a\"b", "c"}},
        {"text ends at U+0000", Text(u"a,b\0,c", 6), {"a", "b"}},
        {"delimiter before U+0000 is last", Text(u"a,\0b", 4), {"a", ""}},
        {"masks", Text(u"*.txt; *.doc", -1), {"*.txt", "*.doc"}, u';'},
        {"comma inside a mask", Text(u"a,b;c"), {"a,b", "c"}, u';'},
        {"other quote", Text(u"'a; b';'it''s'"), {"a; b", "it's"}, u';', u'\''},
        {"non-ASCII", Text(u"Größe,Maß"), {"Größe", "Maß"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ReadDelimitedText(c.Text, c.Delimiter, c.Quote), c.List);
    }
}

// Shows which entries need quotes: those with blanks, control characters, the delimiter in use or
// a quote, which is doubled. With ';' as delimiter "a,b" needs none. A list with one empty entry
// is written as two quotes, because an empty text reads as an empty list.
TEST(DelimitedTextTest, QuotedAndPlainEntriesReadAsTheirText)
{
    const struct {
        const char *Name;
        QStringList List;
        QString Text;
        QChar Delimiter = u',';
    } cases[] = {
        {"empty list", {}, Text(u"")},
        {"one empty entry", {""}, Text(u"\"\"")},
        {"two empty entries", {"", ""}, Text(u",")},
        {"empty entry last", {"a", ""}, Text(u"a,")},
        {"plain", {"a", "b"}, Text(u"a,b")},
        {"blank", {"a b"}, Text(u"\"a b\"")},
        {"control character", {"a\tb", "\x01"}, Text(u"\"a\tb\",\"\x01\"")},
        {"delimiter", {"a,b", "c"}, Text(u"\"a,b\",c")},
        {"quote", {"say \"hi\""}, Text(u"\"say \"\"hi\"\"\"")},
        {"other delimiter unquoted", {"a,b", "c"}, Text(u"a,b;c"), u';'},
        {"masks", {"*.txt", "My *.doc"}, Text(u"*.txt;\"My *.doc\""), u';'},
        {"non-ASCII", {"Größe"}, Text(u"Größe")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ReadDelimitedText(c.Text, c.Delimiter), c.List);
    }
}

} // namespace
