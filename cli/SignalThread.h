#pragma once
// Ctrl-C and the requests to end the program, taken by a thread of their own:
// they act at once, also while the run waits inside a long read of a slow
// source, and two presses within one read count as two.

#include <QByteArray>
#include <atomic>
#include <cstdio>
#include <stop_token>

// What the signals have done so far, shared by the signal thread and the run.
struct TInterruptState {
    // The signal that asked the run to stop: the first Ctrl-C, and for an
    // undo SIGTERM and SIGHUP as well; 0 before.
    std::atomic<int> StopSignal{0};
    // While true, a Ctrl-C answers the question on the terminal and says nothing.
    std::atomic<bool> Asking{false};
    // Readable from StopSignal on, for a wait that polls it beside its input.
    int Wakeup = -1;
};

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread; every thread it
// starts afterwards inherits that. First thing in main, before any thread.
void BlockEndingSignals();

// Starts the thread that takes the blocked signals. The first Ctrl-C writes
// Notice to standard error, counts in State and requests Stop (the run
// stops after the file under way); the second ends the program at once
// with 130, SIGTERM and SIGHUP with 128 + their number, each without leaving
// the pending temporary file behind.
//
// An undo is not cut off inside a step: with EndingSignalsStop, SIGTERM and
// SIGHUP too request Stop when they come first, and the undo ends between
// two steps; a second signal ends the program at once.
void StartSignalThread(TInterruptState &state, const QByteArray &notice, std::stop_source stop,
                       bool endingSignalsStop);

// A file whose waiting lines go out, as those of standard output, when a
// signal ends the program (the log file). It must stay open to the end.
void SetLogFileToFlushAtEnd(FILE *file);
