#pragma once
// Readable Qt values in test failure messages.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// A name byte that is not UTF-8 (escaped as U+DC80 to U+DCFF) shows as \xNN.
inline std::string Printable(const QString &text)
{
    std::string shown;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = from;
        while (to < text.size() && (text[to].unicode() < 0xDC80 || text[to].unicode() > 0xDCFF))
            ++to;
        shown += text.mid(from, to - from).toStdString();
        if (to < text.size()) {
            static constexpr char Hex[] = "0123456789abcdef";
            const unsigned b = text[to].unicode() - 0xDC00;
            shown += std::string("\\x") + Hex[b >> 4] + Hex[b & 0x0F];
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
