#pragma once

#include "app/main_app_on_desktop.h"

#include <QCoro/QCoroTask>

class QApplication;

#include <memory>

// The program's start once its event loop runs: reads the preferences, chooses the language, reads
// the launch-at-startup entry and opens the window, whose first screen starts the boot. Shared by
// the program and its start-up benchmark, so that both measure the same path.
QCoro::Task<> startClient(std::unique_ptr<MainAppOnDesktop> &window);

// Everything the program does once its application object exists: names it, reads its command line
// (which ends the program on --help, --version or an unknown option), starts reading the system's
// fonts, writes the first log line and starts the client on the event loop's first pass, into
// `window`. Without a display it says so and returns false.
bool startProgram(QApplication &app, bool noDisplay, std::unique_ptr<MainAppOnDesktop> &window);
