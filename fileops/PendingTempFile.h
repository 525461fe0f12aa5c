#pragma once
// The temporary file a copy is writing, so that a program ended by a signal
// can remove it and leave no partial file behind.

#include <QByteArray>

// The file Name in the folder DirFd, which stays open while it is pending.
void SetPendingTempFile(int dirFd, const QByteArray &name);
void ClearPendingTempFile();

// Removes the pending temporary file, if any. Safe to call from a signal handler.
void RemovePendingTempFile();

// Removes the pending temporary file and ends the program with Status at
// once (no exit handlers, no buffers flushed). For signal handlers.
[[noreturn]] void EndWithoutPendingTempFile(int status);
