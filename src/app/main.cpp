#include "app/client_start.h"
#include "shared/process_scope.h"

#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Help and option errors are printed before any window opens, so they must not need a display: a
// terminal reached over ssh has none, and without one the application object cannot be made.
bool hasNoDisplay(int argc, char *argv[])
{
    const bool platformGiven = qEnvironmentVariableIsSet("QT_QPA_PLATFORM")
        || std::any_of(
            argv + 1, argv + argc, [](const char *argument) { return std::strcmp(argument, "-platform") == 0; });
    return !platformGiven && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char *argv[])
{
    const bool noDisplay = hasNoDisplay(argc, argv);
    if (noDisplay)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The state objects and the service client end with this scope, before the application object.
    const ProcessScope scope;
    std::unique_ptr<MainAppOnDesktop> window;
    if (!startProgram(app, noDisplay, window))
        return EXIT_FAILURE;
    return app.exec();
}
