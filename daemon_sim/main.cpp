#include "command_line_tools.h"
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
    const QCommandLineOption ctl(QStringLiteral("ctl"),
        QStringLiteral(
            "Send the command that follows the options to the control socket PATH of a running "
            "rarezudov-sim, print its answer and exit, for instance: --ctl PATH totp grace@veltrane.example"),
        QStringLiteral("PATH"));
    const QCommandLineOption accounts(
        QStringLiteral("accounts"), QStringLiteral("Print the scenario's accounts and how each signs in, and exit."));
    parser.addOptions({socket, scenario, state, control, buildId, ctl, accounts});
    parser.addPositionalArgument(
        QStringLiteral("command"), QStringLiteral("With --ctl: the control command."), QStringLiteral("[command...]"));
    parser.process(app);
    if (parser.isSet(ctl))
        return sendControlCommand(parser.value(ctl), parser.positionalArguments().join(u' ').toUtf8());

    try {
        const Scenario loaded
            = parser.isSet(scenario) ? Scenario::fromFile(parser.value(scenario)) : Scenario::builtIn();
        if (parser.isSet(accounts)) {
            printAccounts(loaded);
            return 0;
        }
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
