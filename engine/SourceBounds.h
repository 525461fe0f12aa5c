#pragma once
// Where a run may reach: real paths (every link resolved) of source files and
// folders and the system's own file trees a folder link must not lead into.

#include <QString>

// The path with every link resolved, "." and ".." removed; empty when some
// part of it cannot be resolved.
QString RealPath(const QString &path);

// True when the real path Path is Folder itself or lies below it.
bool IsInsideFolder(const QString &path, const QString &realFolder);

// For a real path below one of the kernel's own trees (/proc, /sys, /dev):
// that tree's root; empty for any other path.
QString SystemTreeOf(const QString &realPath);
