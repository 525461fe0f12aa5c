#pragma once
// Moving files and folders to the desktop's trash (freedesktop.org trash),
// names byte for byte. Results are 0 or an errno value: ENOENT only when the
// path does not exist, EXDEV when no trash on the path's device can be used,
// else the code of the step that failed.

#include "platform/FileSystem.h"
#include "platform/Trash.h"

#include <QString>
#include <cstdint>

// Path is a file, a link (moved as itself) or a whole folder.
int RecycleFile(const QString &path);
// Only while Path is the file Expected, unchanged; TrashFileChanged
// (platform/Trash.h) otherwise, with the file where it was.
int RecycleFileIfUnchanged(const QString &path, const TFileStat &expected,
                           TTrashedFile *where = nullptr);
// The folder Path, with or without a trailing path delimiter.
int RecycleFolder(const QString &path);

// True when the low 16 bits of a result are zero.
bool IsSuccessCode(int32_t result);
