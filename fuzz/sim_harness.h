#pragma once

#include "sim_daemon.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

// A stand-in daemon on the built-in scenario, never started: the harnesses drive its request
// dispatcher and control channel directly. A fresh daemon per input keeps the inputs independent.
inline std::unique_ptr<SimDaemon> makeHarnessDaemon()
{
    static QTemporaryDir dir;
    return std::make_unique<SimDaemon>(
        SimOptions {dir.filePath(QStringLiteral("d.sock")), {}, {}, {}}, Scenario::builtIn());
}

// Timers and queued work of the daemon need an application object.
inline void startHarnessApplication(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
}
