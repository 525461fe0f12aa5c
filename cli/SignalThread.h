#pragma once
// Ctrl-C and the requests to end the program, taken by a thread of their own:
// they act at once, also while the run waits inside a long read of a slow
// source, and two presses within one read count as two.

#include <QByteArray>
#include <atomic>
#include <cstdio>

// What Ctrl-C has done so far, shared by the signal thread and the run.
struct TInterruptState {
    std::atomic<int> Presses{0};
    // While true, a Ctrl-C answers the question on the terminal and says nothing.
    std::atomic<bool> Asking{false};
    // Readable from the first Ctrl-C on, for a wait that polls it beside its input.
    int Wakeup = -1;
};

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread; every thread it
// starts afterwards inherits that. First thing in main, before any thread.
void BlockEndingSignals();

// Starts the thread that takes the blocked signals. The first Ctrl-C writes
// Notice to standard error, then counts in State; the second ends the
// program at once with 130, SIGTERM and SIGHUP with 128 + their number,
// each without leaving the pending temporary file behind.
void StartSignalThread(TInterruptState &state, const QByteArray &notice);

// A file whose waiting lines go out, as those of standard output, when a
// signal ends the program (the log file). It must stay open to the end.
void SetLogFileToFlushAtEnd(FILE *file);
