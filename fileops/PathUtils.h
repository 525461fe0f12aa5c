#pragma once
// Text helpers on paths and separated lists; they never touch the file system.

#include <QString>

// Takes the first item and its separator off the front of List; nothing is trimmed.
QString ReadNextItem(QString &list, QChar separator);

// Path with a trailing delimiter; an empty path stays empty.
QString AddPathDelimiter(const QString &path);

// Path with a trailing delimiter; an empty path becomes a lone delimiter.
QString IncludeTrailingPathDelimiter(const QString &path);

// Joins a folder and a name, giving the name the extension Ext when it has none.
QString AddPath(const QString &dir, const QString &name, const QString &ext);

// False for "." and "..".
bool NotSpecialDir(const QString &name);

// The path without its last component.
QString ParentDirectory(const QString &path);
// The last component of Path: what follows its last delimiter.
QString ExtractFileName(const QString &path);
