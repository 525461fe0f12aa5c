#pragma once
// Readable Qt values in test failure messages.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// A name byte that is not UTF-8 (escaped as U+DC80 to U+DCFF) shows as \xNN,
// a control character as \xNN (C0 and DEL) or \u00NN (C1), a backslash as
// two: every text shows on one line, and each of its bytes can be told.
inline std::string Printable(const QString &text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    const auto escape = [](const char *prefix, unsigned code) {
        return prefix + std::string{Hex[(code >> 4) & 0x0F], Hex[code & 0x0F]};
    };
    const auto plain = [](char16_t c) {
        return c >= 0x20 && c != u'\\' && (c < 0x7F || c > 0x9F) && (c < 0xDC80 || c > 0xDCFF);
    };
    std::string shown;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = from;
        while (to < text.size() && plain(text[to].unicode()))
            ++to;
        shown += text.mid(from, to - from).toStdString();
        if (to < text.size()) {
            const char16_t c = text[to].unicode();
            shown += c == u'\\'  ? std::string("\\\\")
                     : c < 0x80  ? escape("\\x", c)
                     : c <= 0x9F ? escape("\\u00", c)
                                 : escape("\\x", c - 0xDC00);
            ++to;
        }
        from = to;
    }
    return shown;
}

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << Printable(text) << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *out << (i ? ", \"" : "\"") << Printable(list[i]) << '"';
    *out << '}';
}

// Bytes as C escapes where they are not printable ASCII.
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    static constexpr char Hex[] = "0123456789abcdef";
    *out << '"';
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\')
            *out << c;
        else
            *out << "\\x" << Hex[b >> 4] << Hex[b & 0x0F];
    }
    *out << '"';
}

inline void PrintTo(const QList<QByteArray> &list, std::ostream *out)
{
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *out << (i ? ", " : "");
        PrintTo(list[i], out);
    }
    *out << '}';
}

// For table tests: a case shows as its name in test names and failures.
#define PRINT_CASE_BY_NAME(Type)                                                                   \
    [[maybe_unused]] void PrintTo(const Type &c, std::ostream *out)                                \
    {                                                                                              \
        *out << c.Name;                                                                            \
    }

// Names the cases of a table after their Name field.
struct ByName {
    template <class P> std::string operator()(const testing::TestParamInfo<P> &info) const
    {
        return info.param.Name;
    }
};
