/*
 * Expands percent directives from a typed argument list, returning an error text instead of
 * throwing when the format and arguments do not fit. TryFormat scans the format once, reads each
 * directive and hands it with the next argument to FormatOne, which picks the conversion by kind
 * and pads the result. An empty optional from a conversion means a type mismatch and abandons the
 * whole text. Arguments left over are ignored.
 */
#include "fileops/SafeFormat.h"

#include "platform/Translation.h"

#include <QLocale>
#include <optional>
#include <vector>

namespace
{

struct Directive {
    bool LeftAlign = false;
    int Width = 0;
    // Minimum digits for numbers, maximum length for strings, decimals for 'n'; -1 means none was
    // given.
    int Precision = -1;
    QChar Kind;
};

std::optional<QString> FormatNumber(const Directive &directive, const FormatArg &arg)
{
    QString digits;
    bool negative = false;
    if (const auto *s = std::get_if<int64_t>(&arg)) {
        if (directive.Kind == u'd') {
            negative = *s < 0;
            // Negating as unsigned gives the right magnitude even for INT64_MIN, which has no
            // positive int64_t counterpart.
            digits = QString::number(negative ? -static_cast<uint64_t>(*s) : uint64_t(*s));
        } else {
            // As the unsigned 32-bit value where it fits, like a DWORD code.
            const uint64_t u = (*s >= INT32_MIN && *s < 0) ? uint32_t(*s) : uint64_t(*s);
            digits = QString::number(u, directive.Kind == u'x' ? 16 : 10);
        }
    } else if (const auto *u = std::get_if<uint64_t>(&arg)) {
        digits = QString::number(*u, directive.Kind == u'x' ? 16 : 10);
    } else {
        return std::nullopt;
    }
    if (directive.Kind == u'x')
        digits = digits.toUpper();
    // Zeros go in before the sign, so "%.4d" of -7 gives "-0007".
    if (directive.Precision > digits.size())
        digits = QString(directive.Precision - digits.size(), u'0') + digits;
    return negative ? u'-' + digits : digits;
}

// The number with the locale's group separator and Precision decimals (2 by default).
std::optional<QString> FormatGrouped(const Directive &directive, const FormatArg &arg)
{
    // Integers beyond 2^53 may lose their last digits in a double.
    double value = 0;
    if (const auto *s = std::get_if<int64_t>(&arg))
        value = double(*s);
    else if (const auto *u = std::get_if<uint64_t>(&arg))
        value = double(*u);
    else
        return std::nullopt;
    QLocale locale = QLocale::system();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', directive.Precision < 0 ? 2 : directive.Precision);
}

std::optional<QString> FormatOne(const Directive &directive, const FormatArg &arg)
{
    std::optional<QString> text;
    if (directive.Kind == u'n') {
        text = FormatGrouped(directive, arg);
    } else if (directive.Kind == u's') {
        if (const auto *s = std::get_if<QString>(&arg))
            text = directive.Precision >= 0 ? s->left(directive.Precision) : *s;
    } else {
        text = FormatNumber(directive, arg);
    }
    // Width only pads and never cuts: a longer text stays whole, and a minus sign counts towards
    // it.
    if (text && text->size() < directive.Width) {
        const QString pad(directive.Width - text->size(), u' ');
        *text = directive.LeftAlign ? *text + pad : pad + *text;
    }
    return text;
}

int ReadNumber(const QString &format, qsizetype &i)
{
    int value = 0;
    // The limit keeps the value within int by stopping after six significant digits. In
    // "%1234567d" the 7 is left over, gets read as the kind and makes the format fail.
    while (i < format.size() && format[i].isDigit() && value < 100000)
        value = value * 10 + format[i++].digitValue();
    return value;
}

std::optional<QString> TryFormat(const QString &format, const std::vector<FormatArg> &args)
{
    QString out;
    size_t next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            out += format[i];
            continue;
        }
        if (++i >= format.size())
            return std::nullopt;
        if (format[i] == u'%') {
            out += u'%';
            continue;
        }
        Directive directive;
        if (format[i] == u'-') {
            directive.LeftAlign = true;
            ++i;
        }
        directive.Width = ReadNumber(format, i);
        if (i < format.size() && format[i] == u'.') {
            ++i;
            // A dot without digits reads as precision 0, which differs from no dot at all.
            directive.Precision = ReadNumber(format, i);
        }
        if (i >= format.size() || next >= args.size())
            return std::nullopt;
        directive.Kind = format[i].toLower();
        if (!QStringView(u"sduxn").contains(directive.Kind))
            return std::nullopt;
        // Only here is an argument used up, so "%%" takes none. The index stays on the kind
        // letter, and the loop's increment steps past it.
        const auto text = FormatOne(directive, args[next++]);
        if (!text)
            return std::nullopt;
        out += *text;
    }
    return out;
}

} // namespace

QString SafeFormat(const QString &format, std::initializer_list<FormatArg> args)
{
    if (auto text = TryFormat(format, std::vector<FormatArg>(args)))
        return *text;
    // The unexpanded format stays in the message, so its wording remains readable.
    return gnugettext::LoadResString("Format error: ") + format;
}
