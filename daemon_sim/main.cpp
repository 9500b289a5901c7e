/*
 * Runs one of three modes: send a control command, print the accounts, or serve as the daemon
 * until the event loop ends. A daemon that cannot start exits with 1 and an unusable scenario with
 * 2, so a calling script can tell them apart.
 */
#include "command_line_tools.h"
#include "scenario.h"
#include "sim_command_line.h"
#include "sim_daemon.h"
#include "termination_signals.h"

#include "runtime/log_desktop.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rarezudov-sim"));

    const SimCommandLine commandLine = processSimCommandLine(QCoreApplication::arguments());
    // Handled before a scenario is loaded, so a bad scenario file can't get in the way of a
    // control command.
    if (commandLine.controlTarget)
        return sendControlCommand(*commandLine.controlTarget, commandLine.controlCommand);

    try {
        const Scenario loaded
            = commandLine.scenarioFile ? Scenario::fromFile(*commandLine.scenarioFile) : Scenario::builtIn();
        if (commandLine.printAccounts) {
            printAccounts(loaded);
            return 0;
        }
        // `loaded` is declared first and so outlives the daemon built on it.
        SimDaemon daemon(commandLine.options, loaded);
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
