#pragma once
// Name and path texts of the source scan.

#include <QString>
#include <QStringList>

// The next mask of a filter (masks separated by ";"), taken off its front;
// blanks around a mask are dropped, since a file name rarely begins with one.
QString ReadNextMask(QString &filter);

// The masks of a filter as the run takes them, in order; empty masks are
// left out. Quotes and blanks inside a mask are part of it.
QStringList SplitMasks(const QString &filter);
// The filter of Masks, which SplitMasks reads back as they are (each trimmed,
// empty ones left out); no mask at all gives "*.*", since an empty filter
// takes every file anyway.
QString JoinMasks(const QStringList &masks);

// The text after the last "." of the last path component; empty without one.
QString GetExtension(const QString &name);
// Name without that "." and what follows it.
QString RemoveExtension(const QString &name);
// The length of RemoveExtension(Name), where a counter's number goes.
qsizetype StemLengthOf(const QString &name);
// RemoveExtension(Name) + Suffix + Ext, with "." put before a non-empty Ext that lacks it.
QString ReplaceNameEnd(const QString &name, const QString &suffix, const QString &ext);
// Suffix inserted before the extension: "a.txt", "-1" gives "a-1.txt".
QString InsertNameSuffix(const QString &name, const QString &suffix);
// Name after the name of Folder (a path, with or without its trailing
// delimiter): "Holiday 2024/", "IMG_1.jpg" gives "Holiday 2024 - IMG_1.jpg".
QString WithFolderName(const QString &folder, const QString &name);

// A path cut to about MaxLen characters for the status line, folders in the
// middle replaced by "...".
QString ShortenPath(const QString &s, qsizetype maxLen);
