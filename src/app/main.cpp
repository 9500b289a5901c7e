#include "app/application.h"
#include "app/client_start.h"
#include "app/rpc_client/detached_task.h"
#include "config/config.h"
#include "runtime/log_desktop.h"
#include "runtime/rpc_desktop_linux.h"
#include "shared/process_scope.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <algorithm>
#include <cstdio>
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
    QApplication::setApplicationName(QStringLiteral("veltrane-qovr"));
    QApplication::setApplicationDisplayName(QStringLiteral("Veltrane QOVR"));

    QCommandLineParser parser;
    parser.addHelpOption();
    // For development only: two clients, each with its own stand-in daemon, on one machine.
    const QCommandLineOption daemonSocket(QStringLiteral("daemon-socket"),
        QStringLiteral("For development: reach the daemon on PATH instead of %1.").arg(QLatin1String(kRPCSocketPath)),
        QStringLiteral("PATH"));
    parser.addOption(daemonSocket);
    parser.process(app);
    if (noDisplay) {
        std::fputs("veltrane-qovr: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)\n", stderr);
        return EXIT_FAILURE;
    }

    logger().info(QStringLiteral("Veltrane QOVR build %1").arg(QLatin1String(Config::CI_COMMIT_SHA)));
    if (parser.isSet(daemonSocket)) {
        const QString path = parser.value(daemonSocket);
        logger().info(QStringLiteral("Using the daemon socket %1 given on the command line").arg(path));
        VeltraneApplication::instance().setTransportFactory([path]() -> QCoro::Task<std::shared_ptr<RPCTransport>> {
            co_return std::make_shared<RPCTransportLinux>(path);
        });
    }

    std::unique_ptr<MainAppOnDesktop> window;
    QTimer::singleShot(0, &app, [&window] { startDetached(startClient(window)); });
    return app.exec();
}
