#pragma once
// Combo-box histories kept in a settings section as numbered keys.

#include "platform/IniFile.h"

#include <QString>
#include <QStringList>

inline constexpr int HistoryMaxCount = 50;

void LoadHistory(const TIniFile &ini, const QString &section, const QString &keyPrefix,
                 int maxCount, QStringList &list);
void LoadHistory(const QString &fileName, const QString &section, const QString &keyPrefix,
                 int maxCount, QStringList &list);
void LoadHistory(const QString &fileName, const QString &section, const QString &keyPrefix,
                 QStringList &list);

void SaveHistory(TIniFile &ini, const QString &section, const QString &keyPrefix, int maxCount,
                 const QStringList &list, bool eraseFirst);
void SaveHistory(const QString &fileName, const QString &section, const QString &keyPrefix,
                 int maxCount, const QStringList &list, bool eraseFirst);

// Puts Text at the top of the list (moving an entry equal to it case-insensitively)
// and keeps at most MaxCount entries.
void AddToHistory(QStringList &list, const QString &text, int maxCount);
