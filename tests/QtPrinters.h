#pragma once
// Readable Qt values in test failure messages.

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

// For table tests: a case shows as its name in test names and failures.
#define PRINT_CASE_BY_NAME(Type)                                                                   \
    [[maybe_unused]] void PrintTo(const Type &c, std::ostream *out)                                \
    {                                                                                              \
        *out << c.Name;                                                                            \
    }
