#pragma once
// The user's date, time and number formats.

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// The locale for dates and times shown among the texts of the user interface:
// the user's locale when it speaks the language of those texts (so that its
// regional formats stay), else the main locale of that language. A language
// without a catalog shows English texts and so gives English.
QLocale InterfaceLocale();

// The interface locale's short date format, for example "21/12/2026".
QString ShortDateText(const QDate &date);
// The interface locale's long time format with seconds and without a time zone.
QString LongTimeText(const QTime &time);
// A locale's long time format without its time-zone part.
QString LongTimeFormat(const QLocale &locale);
