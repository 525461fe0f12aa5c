/*
 * Splits a text into entries in one forward pass. ReadAll skips blanks, lets the first character
 * choose between a quoted and a plain entry, then consumes a delimiter if one follows. The helpers
 * share the position FAt, which only moves forward, so a Reader serves a single ReadAll.
 */
#include "platform/DelimitedText.h"

namespace
{

bool IsBlank(QChar c)
{
    return c.unicode() >= 0x0001 && c.unicode() <= 0x0020;
}

// One pass over the text, which ends at its first U+0000.
class Reader
{
public:
    Reader(const QString &text, QChar delimiter, QChar quote)
        : FText(text), FDelimiter(delimiter), FQuote(quote)
    {
    }

    QStringList ReadAll()
    {
        QStringList list;
        SkipBlanks();
        while (!AtEnd()) {
            // Blanks alone also separate entries: "a b" gives two. A plain entry can be empty only
            // at a delimiter, which is consumed next, so the loop always advances.
            list.append(Current() == FQuote ? QuotedEntry() : PlainEntry());
            SkipBlanks();
            if (!AtEnd() && Current() == FDelimiter) {
                ++FAt;
                // Tested before blanks are skipped: "a," gains an empty entry, "a, " does not.
                if (AtEnd())
                    list.append(QString());
                SkipBlanks();
            }
        }
        return list;
    }

private:
    bool AtEnd() const { return FAt >= FText.size() || FText[FAt].unicode() == 0; }
    QChar Current() const { return FText[FAt]; }

    void SkipBlanks()
    {
        while (!AtEnd() && IsBlank(Current()))
            ++FAt;
    }

    QString QuotedEntry()
    {
        QString entry;
        ++FAt;
        while (!AtEnd()) {
            const QChar c = Current();
            ++FAt;
            if (c != FQuote) {
                entry.append(c);
            } else if (!AtEnd() && Current() == FQuote) {
                entry.append(c);
                ++FAt;
            } else {
                break;
            }
        }
        return entry;
    }

    QString PlainEntry()
    {
        const qsizetype start = FAt;
        while (!AtEnd() && Current().unicode() > 0x0020 && Current() != FDelimiter)
            ++FAt;
        return FText.mid(start, FAt - start);
    }

    const QString &FText;
    QChar FDelimiter;
    QChar FQuote;
    qsizetype FAt = 0;
};

} // namespace

QStringList ReadDelimitedText(const QString &text, QChar delimiter, QChar quote)
{
    return Reader(text, delimiter, quote).ReadAll();
}
