#include "termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

void quitOnTerminationSignals(QCoreApplication &app)
{
    // The signals are read from a descriptor on the event loop instead of being handled
    // asynchronously, where almost nothing may be called safely.
    sigset_t quitting;
    sigemptyset(&quitting);
    sigaddset(&quitting, SIGINT);
    sigaddset(&quitting, SIGTERM);
    if (sigprocmask(SIG_BLOCK, &quitting, nullptr) != 0)
        return;
    const int descriptor = signalfd(-1, &quitting, SFD_CLOEXEC);
    if (descriptor < 0)
        return;
    auto *notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [descriptor] {
        signalfd_siginfo info {};
        if (::read(descriptor, &info, sizeof info) == sizeof info)
            QCoreApplication::quit();
    });
}
