#include "cli/SignalThread.h"

#include "fileops/PendingTempFile.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <pthread.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace
{
sigset_t EndingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

std::atomic<FILE *> gLogFileToFlush{nullptr};

// The log lines that wait in a buffer belong to the log: they go out before
// the end, unless the run is writing to it this very moment (then waiting
// could hold the end back).
void FlushIfIdle(FILE *stream)
{
    if (!stream || ftrylockfile(stream) != 0)
        return;
    fflush_unlocked(stream);
    funlockfile(stream);
}

void FlushWaitingLog()
{
    FlushIfIdle(gLogFileToFlush.load());
    FlushIfIdle(stdout);
}

[[noreturn]] void TakeSignals(TInterruptState &state, const QByteArray &notice,
                              std::stop_source &stop, bool endingSignalsStop)
{
    const sigset_t set = EndingSignals();
    for (bool taken = false;;) {
        const int signal = sigwaitinfo(&set, nullptr);
        if (signal < 0)
            continue; // EINTR
        if (taken || (signal != SIGINT && !endingSignalsStop)) {
            FlushWaitingLog();
            EndWithoutPendingTempFile(128 + signal);
        }
        taken = true;
        // The notice comes before the run can see the signal: the run's own
        // line about stopping follows it.
        if (!state.Asking) {
            [[maybe_unused]] const ssize_t written =
                write(STDERR_FILENO, notice.constData(), size_t(notice.size()));
        }
        state.StopSignal = signal;
        stop.request_stop();
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t woken = write(state.Wakeup, &one, sizeof one);
    }
}
} // namespace

void BlockEndingSignals()
{
    const sigset_t set = EndingSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void StartSignalThread(TInterruptState &state, const QByteArray &notice, std::stop_source stop,
                       bool endingSignalsStop)
{
    state.Wakeup = eventfd(0, EFD_CLOEXEC);
    std::thread([&state, notice, stop = std::move(stop), endingSignalsStop]() mutable {
        TakeSignals(state, notice, stop, endingSignalsStop);
    }).detach();
}

void SetLogFileToFlushAtEnd(FILE *file)
{
    gLogFileToFlush = file;
}
