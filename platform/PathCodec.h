#pragma once
// File names cross between the system and the program as one lossless pair.
// Valid UTF-8 becomes text as usual; every byte that is not part of a valid
// UTF-8 sequence becomes the reserved code point U+DC00 + byte (a lone low
// surrogate, which no valid UTF-8 can produce) and encodes back to that byte,
// so EncodePath(DecodePath(bytes)) == bytes for every byte string.

#include <QByteArray>
#include <QString>
#include <QStringList>

QByteArray EncodePath(const QString &path);
QString DecodePath(const QByteArray &path);

// The command-line arguments as text, decoded as names are.
QStringList DecodeArguments(int argc, const char *const argv[]);
