#pragma once
// Combo-box histories kept in a settings section as numbered keys: entry i
// under prefix + i from 0 ("History" when the prefix is empty), most recent first.

#include "platform/IniFile.h"

#include <QString>
#include <QStringList>

inline constexpr int HistoryMaxCount = 50;

// A missing section leaves the list as it was; empty values are skipped.
void LoadHistory(const TIniFile &ini, const QString &section, const QString &keyPrefix,
                 int maxCount, QStringList &list);
// The same by file name (HistoryMaxCount entries unless given): the tests'
// way to a history; the window reads and writes its settings file once.
void LoadHistory(const QString &fileName, const QString &section, const QString &keyPrefix,
                 int maxCount, QStringList &list);
void LoadHistory(const QString &fileName, const QString &section, const QString &keyPrefix,
                 QStringList &list);

// Writes at most MaxCount entries; without EraseFirst, keys above them keep their values.
// By file name (for the tests, as above): 0 or the errno value of writing the file.
void SaveHistory(TIniFile &ini, const QString &section, const QString &keyPrefix, int maxCount,
                 const QStringList &list, bool eraseFirst);
int SaveHistory(const QString &fileName, const QString &section, const QString &keyPrefix,
                int maxCount, const QStringList &list, bool eraseFirst);

// Puts Text at the top of the list, moving an entry equal to it case-insensitively
// (which keeps its letter case); an empty Text changes nothing. A new entry drops
// the last one when the list holds MaxCount or more, so a longer list keeps its length.
void AddToHistory(QStringList &list, const QString &text, int maxCount);
