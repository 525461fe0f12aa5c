#pragma once
// Copies one file with its content, last-write time and permission bits.
// The content goes to a temporary file beside the target, which replaces the
// target only when complete: a failed or interrupted copy leaves an existing
// target as it was. Every failure raises ECopyError with an errno code.

#include "fileops/ExtFileStream.h"

#include <QString>
#include <cstdint>

inline constexpr int64_t CopyBufferSize = 262144;

// Attributes: the permission bits for the target; negative takes the source's.
// Source and target that are the same file (same path, or same device and
// inode) are left alone without an error; the result is then false.
bool CopyFileWithTime(const QString &source, const QString &target, int attributes,
                      int64_t bufferSize);

// True for the names of the temporary files the copy creates.
bool IsCopyTempName(const QString &name);
