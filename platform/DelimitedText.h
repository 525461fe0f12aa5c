#pragma once
// A list read from one text with a delimiter (";" for file masks, "," by
// default) and a quote character (the double quote): entries that contain
// the delimiter, the quote or a control character or blank are quoted, with
// quotes inside doubled.
//
// Reading skips the characters U+0001..U+0020 around entries. A quoted entry
// runs to its closing quote (two quotes inside stand for one; without a
// closing quote it runs to the end); any other entry runs to the next
// delimiter or character U+0000..U+0020. A delimiter that is the very last
// character adds one empty entry. The text ends at a U+0000 character.

#include <QChar>
#include <QString>
#include <QStringList>

QStringList ReadDelimitedText(const QString &text, QChar delimiter = u',', QChar quote = u'"');
