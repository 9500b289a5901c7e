#pragma once

#include "sim_daemon.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

// A stand-in daemon on the built-in scenario, never started: the harnesses drive its request
// dispatcher and control channel directly. A fresh daemon per input keeps the inputs independent; the
// scenario is read once and shared by every daemon, as reading it costs more than the input.
inline std::unique_ptr<SimDaemon> makeHarnessDaemon()
{
    static QTemporaryDir dir;
    static const Scenario scenario = Scenario::builtIn();
    return std::make_unique<SimDaemon>(SimOptions {dir.filePath(QStringLiteral("d.sock")), {}, {}, {}}, scenario);
}

// Timers and queued work of the daemon need an application object.
inline void startHarnessApplication(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
}
