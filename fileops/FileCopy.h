#pragma once
// Copies one file with its content, last-write time and permission bits
// (where the target's file system keeps them: one that refuses them gets the
// copy without).
// The content goes to a temporary file beside the target, which replaces the
// target only when complete: a failed or interrupted copy leaves an existing
// target as it was. Holes of a sparse source stay holes. Set-user-ID and
// set-group-ID bits stay only where the copy has the source's owner and
// group. Every failure raises ECopyError with an errno code.

#include "fileops/CopyTempFiles.h"
#include "fileops/DataCopy.h"
#include "fileops/ExtFileStream.h"
#include "platform/FileSystem.h"
#include "platform/Mounts.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TFolderHandle;

inline constexpr int64_t CopyBufferSize = 262144;

// What a copy read: the source as it was opened, and whether it changed
// (size or time) while it was read.
struct TCopiedSource {
    TFileStat Opened;
    bool ChangedWhileCopied = false;
};

// What the target's file system did not keep of a finished copy.
struct TCopyNotes {
    bool PermissionsRefused = false; // it refused the permission bits; the copy stands
    bool TimeNotKept = false;        // its time is off the source's by more than the granularity
    TDataPath Data;                  // the way the bytes went
};

struct TCopyFileOptions {
    int Attributes = -1; // the permission bits for the target; negative takes the source's
    int64_t BufferSize = CopyBufferSize;
    // The finished copy takes the target's name only while nothing has it
    // (a file, a link of any kind, a folder), so that what appears there
    // during the copy stays as it is.
    bool KeepExistingTarget = false;
    // Between chunks of the content; false stops the copy (ECANCELED).
    TChunkProgress Progress;
    // Filled in when the source was opened.
    TCopiedSource *Copied = nullptr;
    // What the target's file system keeps and how it is best written: no
    // permission bits are set where it keeps none, a time off the source's
    // by no more than its granularity counts as kept, and the space of each
    // large data extent is reserved before it is written where it gains by
    // that. Nothing: a file system that keeps everything exactly.
    const TFileSystemTraits *TargetTraits = nullptr;
    // Told what the target did not keep.
    TCopyNotes *Notes = nullptr;
    // Told what the finished copy is, as read back under its name (device,
    // inode, size, time); left as it is where it could not be read.
    TFileStat *Written = nullptr;
    // Called when the copy is complete and about to replace a target that
    // has the name, with what the copy is (device, inode, size, time): the
    // last moment to keep the old target. What it raises abandons the copy,
    // and the target stays as it is.
    std::function<void(const TFileStat &copy)> BeforeReplacing;
};

enum class TCopyOutcome {
    Copied,
    SameFile,     // source and target are one file: left alone
    TargetExists, // KeepExistingTarget, and the name was taken: nothing changed
};

// How every copy into a folder starts, the preview's too (which must fail
// exactly as the copy would): nothing, and no error, where Source is the
// target's own path TargetPath (the folder's path and Name); ECopyError "File
// not found" for an empty Name and for a source that is missing, a folder or
// anything else that is no regular file, "Error opening" for one that cannot
// be opened. Else the source open for reading, what it is in Opened and in
// the options' Copied.
std::unique_ptr<TExtFileStream> OpenCopySource(const QString &source, const QString &targetPath,
                                               const QString &name, const TCopyFileOptions &options,
                                               TFileStat &opened);

// Source and target that are the same file (same path, or same device and
// inode) are left alone without an error. The target Name in a folder held
// open is what a run copies to.
TCopyOutcome CopyFileWithTime(const QString &source, const TFolderHandle &folder,
                              const QString &name, const TCopyFileOptions &options);
// The same for a target path: the tests' way to the copy (a run holds its
// target folder open).
TCopyOutcome CopyFileWithTime(const QString &source, const QString &target,
                              const TCopyFileOptions &options);
