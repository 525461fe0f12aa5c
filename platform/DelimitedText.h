#pragma once
// A list written as one text with a delimiter (";" for file masks, "," by
// default) and a quote character (the double quote): entries that contain
// the delimiter, the quote or a control character or blank are quoted, with
// quotes inside doubled.

#include <QChar>
#include <QString>
#include <QStringList>

QStringList ReadDelimitedText(const QString &text, QChar delimiter = u',', QChar quote = u'"');
QString WriteDelimitedText(const QStringList &list, QChar delimiter = u',', QChar quote = u'"');
