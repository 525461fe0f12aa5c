#pragma once
// Whether two files hold the same bytes. Sizes are compared first; the
// bytes are read only for equal sizes, and the reading stops at the first
// difference, so that two files that differ cost little. A comparison of
// bytes proves what a hash match would only make likely.

#include <QString>

// Two files open for reading, read from their start. Anything but two
// regular files of the same size and bytes, or a read that fails, is false.
bool SameContent(int fdA, int fdB);
// The same for two paths, links followed.
bool SameContent(const QString &pathA, const QString &pathB);
// The same for Source and the file Name in the folder DirFd; a link there is
// not followed, and so is never the same.
bool SameContentAt(const QString &source, int dirFd, const QString &name);
