#include "runtime/log_signals.h"

#include "runtime/log_desktop.h"

#include <array>
#include <atomic>
#include <cerrno>

#include <signal.h>

namespace {

constexpr std::array kFatalSignals {SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV, SIGTERM, SIGINT, SIGHUP, SIGQUIT};

std::atomic<Logger *> flushedLogger {nullptr};
// What each signal did before, restored once the lines are out.
std::array<struct sigaction, NSIG> previousActions {};

void flushAndPassOn(int signal, siginfo_t *info, void *)
{
    const int savedErrno = errno;
    if (Logger *logger = flushedLogger.load(std::memory_order_acquire))
        logger->flushFromSignalHandler();
    ::sigaction(signal, &previousActions[std::size_t(signal)], nullptr);
    // A fault comes back by itself when the faulting instruction runs again; a signal that was sent
    // (kill, raise, abort) is sent again, and arrives once this handler returns.
    if (info->si_code <= 0)
        ::raise(signal);
    errno = savedErrno;
}

void installHandlers()
{
    for (const int signal : kFatalSignals) {
        struct sigaction previous { };
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        previousActions[std::size_t(signal)] = previous;
        struct sigaction action { };
        action.sa_sigaction = flushAndPassOn;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

void flushOnFatalSignals(Logger &logger)
{
    [[maybe_unused]] static const bool installed = (installHandlers(), true);
    flushedLogger.store(&logger, std::memory_order_release);
}

void stopFlushingOnFatalSignals(Logger &logger)
{
    Logger *expected = &logger;
    flushedLogger.compare_exchange_strong(expected, nullptr);
}
