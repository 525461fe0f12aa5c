#pragma once
// Readable Qt values in test failure messages.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *out << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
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
