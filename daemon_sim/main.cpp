#include "scenario.h"
#include "sim_daemon.h"
#include "termination_signals.h"

#include "runtime/log_desktop.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rarezudov-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in for the rarezudov daemon"));
    parser.addHelpOption();
    SimOptions defaults;
    const QCommandLineOption socket(
        QStringLiteral("socket"), QStringLiteral("Daemon socket path."), QStringLiteral("PATH"), defaults.socketPath);
    const QCommandLineOption scenario(QStringLiteral("scenario"),
        QStringLiteral("Scenario file (default: the built-in one)."), QStringLiteral("FILE"));
    const QCommandLineOption state(
        QStringLiteral("state"), QStringLiteral("Keep the state in this file."), QStringLiteral("FILE"));
    const QCommandLineOption control(
        QStringLiteral("control"), QStringLiteral("Control socket path."), QStringLiteral("PATH"));
    const QCommandLineOption buildId(QStringLiteral("build-id"),
        QStringLiteral("Report this build identifier instead of the client's."), QStringLiteral("ID"));
    parser.addOptions({socket, scenario, state, control, buildId});
    parser.process(app);

    try {
        const Scenario loaded
            = parser.isSet(scenario) ? Scenario::fromFile(parser.value(scenario)) : Scenario::builtIn();
        SimDaemon daemon(
            SimOptions {parser.value(socket), parser.value(control), parser.value(state), parser.value(buildId)},
            loaded);
        if (!daemon.start()) {
            logger().error("rarezudov-sim cannot start", LogError(daemon.errorString()));
            return 1;
        }
        quitOnTerminationSignals(app);
        return app.exec();
    } catch (const ScenarioError &error) {
        logger().error("rarezudov-sim cannot use its scenario", LogError(error));
        return 2;
    }
}
