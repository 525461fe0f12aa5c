#pragma once
// The user's date, time and number formats.

#include <QDate>
#include <QString>
#include <QTime>

// The locale's short date format, for example "21/12/2026".
QString ShortDateText(const QDate &date);
// The locale's long time format with seconds and without a time zone.
QString LongTimeText(const QTime &time);
// The locale's long time format without its time-zone part.
QString LongTimeFormat();
// Digits with the locale's group separator, for example "10,000".
QString GroupedNumber(int64_t value);
