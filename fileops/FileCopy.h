#pragma once
// Copies one file with its content, last-write time and permission bits.
// The content goes to a temporary file beside the target, which replaces the
// target only when complete: a failed or interrupted copy leaves an existing
// target as it was. Every failure raises ECopyError with an errno code.

#include "fileops/CopyTempFiles.h"
#include "fileops/ExtFileStream.h"

#include <QString>
#include <cstdint>

inline constexpr int64_t CopyBufferSize = 262144;

struct TCopyFileOptions {
    int Attributes = -1; // the permission bits for the target; negative takes the source's
    int64_t BufferSize = CopyBufferSize;
    // The finished copy takes the target's name only while no file has it,
    // so a file that appears there during the copy stays as it is.
    bool KeepExistingTarget = false;
};

enum class TCopyOutcome {
    Copied,
    SameFile,     // source and target are one file: left alone
    TargetExists, // KeepExistingTarget, and a file had the name: nothing changed
};

// Source and target that are the same file (same path, or same device and
// inode) are left alone without an error.
TCopyOutcome CopyFileWithTime(const QString &source, const QString &target,
                              const TCopyFileOptions &options);

// The copy that replaces an existing target; false when source and target
// are the same file.
bool CopyFileWithTime(const QString &source, const QString &target, int attributes,
                      int64_t bufferSize);
