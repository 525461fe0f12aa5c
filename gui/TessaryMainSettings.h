#pragma once
// The settings file of the main window: the section of its options, the
// time slot's keys, and dates and times as the file keeps them: ISO dates
// (yyyy-mm-dd) and times (hh:mm:ss), which no change of language can
// misread; files of earlier versions, in the user's formats, still read.
// The window's pages read and write their own keys of the section.

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

class TIniFile;
struct TTimePeriod;

// The section of the window's options and its time slot.
inline const QString ConfigSection = QStringLiteral("Config");

// The time slot of the settings file over Slot's values. A mode this version
// does not know is all files; a day time or date that does not read sets all
// files and leaves the values after it as they were.
void ReadTimeSlot(const TIniFile &ini, TTimePeriod &slot);
void WriteTimeSlot(TIniFile &ini, const TTimePeriod &slot);

// The locale's short date format with the year widened to four digits,
// for example "M/d/yyyy" or "dd.MM.yyyy".
QString SettingsDateFormat(const QLocale &locale = QLocale::system());
// "2026-03-15".
QString SettingsDateText(const QDate &date);
// Reads an ISO date, else a date in the locale's short date order. A
// two-digit year, as earlier versions wrote it, is taken in the hundred
// years from 49 years before to 50 years after the current one (1977 to
// 2076 in 2026). An invalid date when the text is none.
QDate ReadSettingsDate(const QString &text, const QLocale &locale = QLocale::system());

// "17:45:30".
QString SettingsTimeText(const QTime &time);
// Reads an ISO time (with or without seconds), else a time in the locale's
// long or short format, or hours and minutes with the locale's separator;
// an invalid time when the text is none.
QTime ReadSettingsTime(const QString &text, const QLocale &locale = QLocale::system());
// The locale's time separator, ":" when it has none.
QString TimeSeparator(const QLocale &locale = QLocale::system());

class QComboBox;
// The entries of a history combo box, the most recent first.
QStringList ComboItems(const QComboBox *combo);
