/*
 * Turns a text into one that stays on a single line, in two passes. The first only asks whether
 * any character needs escaping, and if none does the text is returned as it came. Otherwise the
 * second rewrites it character by character, and then doubles a lone backslash too, though that
 * alone would not have started the rewrite. Both passes sort characters through KindAt, so a new
 * kind must be handled in both.
 */
#include "cli/OutputEscape.h"

namespace
{
// A byte of a name that is not UTF-8, as platform/PathCodec keeps it: U+DC00 + byte.
constexpr char16_t RawByteBase = 0xDC00;

enum class TKind { Plain, Backslash, Control, C1, RawC1Byte };

bool IsLowSurrogateOfPair(const QString &text, qsizetype i)
{
    // The second half of a pair belongs to a real character: U+1F480 is stored as D83D DC80, and
    // its DC80 must not pass for the raw byte 0x80.
    return i > 0 && QChar::isHighSurrogate(text[i - 1].unicode());
}

TKind KindAt(const QString &text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    if (c < 0x20 || c == 0x7F)
        return TKind::Control;
    if (c >= 0x80 && c <= 0x9F)
        return TKind::C1;
    // In an 8-bit terminal these bytes are C1 controls, 0x9B the start of a command.
    if (c >= RawByteBase + 0x80 && c <= RawByteBase + 0x9F && !IsLowSurrogateOfPair(text, i))
        return TKind::RawC1Byte;
    if (c == u'\\')
        return TKind::Backslash;
    return TKind::Plain;
}

// A backslash that a reader could take for one this escaping wrote.
bool LooksLikeAnEscape(const QString &text, qsizetype i)
{
    // A backslash at the very end has no letter after it to form an escape.
    if (i + 1 >= text.size())
        return false;
    const QChar next = text[i + 1];
    return next == u'n' || next == u't' || next == u'x' || next == u'u' || next == u'\\';
}

bool NeedsEscaping(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (KindAt(text, i)) {
        case TKind::Plain:
            break;
        case TKind::Backslash:
            if (LooksLikeAnEscape(text, i))
                return true;
            break;
        default:
            return true;
        }
    }
    return false;
}

QString Hex(unsigned value)
{
    // Padded to two digits, so that 0x07 gives 07 and a following digit of the name cannot be read
    // as part of it.
    return QString::number(value, 16).rightJustified(2, u'0').toUpper();
}

QString Escaped(const QString &text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    switch (KindAt(text, i)) {
    case TKind::Backslash:
        return QStringLiteral("\\\\");
    case TKind::Control:
        if (c == u'\n')
            return QStringLiteral("\\n");
        if (c == u'\t')
            return QStringLiteral("\\t");
        return QStringLiteral("\\x") + Hex(c);
    case TKind::C1:
        return QStringLiteral("\\u00") + Hex(c);
    case TKind::RawC1Byte:
        // The unit 0xDC9B gives \x9B, the byte as it stood in the name.
        return QStringLiteral("\\x") + Hex(c - RawByteBase);
    case TKind::Plain:
        break;
    }
    return QString(text[i]);
}
} // namespace

QString EscapeControls(const QString &text)
{
    if (!NeedsEscaping(text))
        return text;
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i)
        escaped += Escaped(text, i);
    return escaped;
}
