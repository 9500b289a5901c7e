#pragma once

#include "sim_daemon.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What the stand-in's command line asks for.
struct SimCommandLine {
    SimOptions options;
    std::optional<QString> scenarioFile; // none: the built-in scenario
    std::optional<QString> controlTarget; // --ctl: send `controlCommand` to this control socket and exit
    QByteArray controlCommand;
    bool printAccounts = false;
};

// Reads the stand-in's command line (the program's name first); ends the program on --help or an
// unknown option. Socket and state paths are resolved against the current folder, as the person who
// typed them means them: a local server would look for a relative socket name in the temporary folder.
SimCommandLine processSimCommandLine(const QStringList &arguments);
