#include "cli/SignalThread.h"

#include "fileops/PendingTempFile.h"

#include <csignal>
#include <cstdint>
#include <pthread.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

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

[[noreturn]] void TakeSignals(TInterruptState &state, const QByteArray notice)
{
    const sigset_t set = EndingSignals();
    for (int presses = 0;;) {
        const int signal = sigwaitinfo(&set, nullptr);
        if (signal < 0)
            continue; // EINTR
        if (signal != SIGINT || ++presses >= 2)
            EndWithoutPendingTempFile(128 + signal);
        // The notice comes before the run can see the press: the run's own
        // line about stopping follows it.
        if (!state.Asking) {
            [[maybe_unused]] const ssize_t written =
                write(STDERR_FILENO, notice.constData(), size_t(notice.size()));
        }
        state.Presses = presses;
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

void StartSignalThread(TInterruptState &state, const QByteArray &notice)
{
    state.Wakeup = eventfd(0, EFD_CLOEXEC);
    std::thread(TakeSignals, std::ref(state), notice).detach();
}
