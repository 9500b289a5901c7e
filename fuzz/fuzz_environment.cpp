#include "fuzz_environment.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdio>

void prepareFuzzEnvironment()
{
    // Harnesses report through standard error; the console lines of the logger only cost time.
    std::freopen("/dev/null", "w", stdout);
    // A data directory that cannot be created keeps the dated log file from being opened at all.
    qputenv("XDG_DATA_HOME", "/dev/null/fuzz");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "veltrane-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

void drainEventLoop()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
