#pragma once
// The spellings of an enum's values in one table: the word of the command
// line (which records and completions use too) and the number of the
// settings file. A new value is one line of its table.

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <cstddef>

// One value of an option's enum with its spellings: the word of the command
// line, which the run's record writes too, and the number of the settings file.
template <typename Enum> struct TOptionWord {
    Enum Value;
    const char *Word;
    int Number;
};

// The word of Value in Table; the first entry's for a value it lacks.
template <typename Enum, size_t N>
constexpr const char *WordOf(const TOptionWord<Enum> (&table)[N], Enum value)
{
    for (const TOptionWord<Enum> &entry : table)
        if (entry.Value == value)
            return entry.Word;
    return table[0].Word;
}

// The entry of Table whose word or number is the one given; nullptr for none.
template <typename Enum, size_t N>
const TOptionWord<Enum> *EntryOfWord(const TOptionWord<Enum> (&table)[N], const QString &word)
{
    for (const TOptionWord<Enum> &entry : table)
        if (word == QLatin1StringView(entry.Word))
            return &entry;
    return nullptr;
}
template <typename Enum, size_t N>
constexpr const TOptionWord<Enum> *EntryOfNumber(const TOptionWord<Enum> (&table)[N], int number)
{
    for (const TOptionWord<Enum> &entry : table)
        if (entry.Number == number)
            return &entry;
    return nullptr;
}
template <typename Enum, size_t N>
constexpr int NumberOf(const TOptionWord<Enum> (&table)[N], Enum value)
{
    for (const TOptionWord<Enum> &entry : table)
        if (entry.Value == value)
            return entry.Number;
    return table[0].Number;
}
// Table's words in order, separated by Separator ("recent oldest all").
template <typename Enum, size_t N>
QString WordsOf(const TOptionWord<Enum> (&table)[N], const QString &separator)
{
    QStringList words;
    for (const TOptionWord<Enum> &entry : table)
        words << QLatin1StringView(entry.Word);
    return words.join(separator);
}
