#pragma once
// Moving files and folders to the desktop's trash (freedesktop.org trash).
// Results are 0 or an errno value.

#include <QString>
#include <cstdint>

int RecycleFile(const QString &path);
int RecycleFolder(const QString &path);

// True when the low 16 bits of a result are zero.
bool IsSuccessCode(int32_t result);
