/*
 * Reads and writes a capped text list as numbered keys of one settings section and keeps such a
 * list in order in memory. The overloads that take a file name open a TIniFile and pass on to
 * those that take an open one, so a caller can put several lists through a single object. Saving
 * into an open TIniFile leaves the call of UpdateFile to the caller.
 */
#include "frame/Histories.h"

#include <algorithm>

namespace
{

QString PrefixOrDefault(const QString &keyPrefix)
{
    return keyPrefix.isEmpty() ? QStringLiteral("History") : keyPrefix;
}

} // namespace

void LoadHistory(const TIniFile &ini, const QString &section, const QString &keyPrefix,
                 int maxCount, QStringList &list)
{
    if (!ini.SectionExists(section))
        return;
    const QString prefix = PrefixOrDefault(keyPrefix);
    list.clear();
    for (int i = 0; i < maxCount; ++i) {
        // An empty number does not end the loop: with 0 and 2 filled and 1 empty the list gets two
        // entries, which a later save numbers 0 and 1.
        const QString entry = ini.ReadPath(section, prefix + QString::number(i), {});
        if (!entry.isEmpty())
            list.append(entry);
    }
}

void LoadHistory(const QString &fileName, const QString &section, const QString &keyPrefix,
                 int maxCount, QStringList &list)
{
    LoadHistory(TIniFile(fileName), section, keyPrefix, maxCount, list);
}

void LoadHistory(const QString &fileName, const QString &section, const QString &keyPrefix,
                 QStringList &list)
{
    LoadHistory(fileName, section, keyPrefix, HistoryMaxCount, list);
}

void SaveHistory(TIniFile &ini, const QString &section, const QString &keyPrefix, int maxCount,
                 const QStringList &list, bool eraseFirst)
{
    const QString prefix = PrefixOrDefault(keyPrefix);
    // This takes the keys of other prefixes too, so of several lists sharing a section only the
    // first may be saved with eraseFirst.
    if (eraseFirst)
        ini.EraseSection(section);
    // A negative maxCount makes count negative, and the loop writes nothing.
    const qsizetype count = std::min<qsizetype>(maxCount, list.size());
    for (qsizetype i = 0; i < count; ++i)
        ini.WriteString(section, prefix + QString::number(i), list[i]);
}

int SaveHistory(const QString &fileName, const QString &section, const QString &keyPrefix,
                int maxCount, const QStringList &list, bool eraseFirst)
{
    TIniFile ini(fileName);
    SaveHistory(ini, section, keyPrefix, maxCount, list, eraseFirst);
    return ini.UpdateFile();
}

void AddToHistory(QStringList &list, const QString &text, int maxCount)
{
    if (text.isEmpty())
        return;
    const auto found = std::find_if(list.begin(), list.end(), [&](const QString &entry) {
        return QString::compare(entry, text, Qt::CaseInsensitive) == 0;
    });
    if (found == list.end()) {
        // With maxCount 3, adding D to A, B, C gives D, A, B. The test for an empty list is needed
        // because removeLast must have an entry to remove, even when maxCount is 0.
        if (!list.isEmpty() && list.size() >= maxCount)
            list.removeLast();
        list.prepend(text);
    } else if (found != list.begin()) {
        list.move(found - list.begin(), 0);
    }
}
