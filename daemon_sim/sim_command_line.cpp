/*
 * Turns the program's arguments into a SimCommandLine for the caller to act on; nothing is opened
 * or started here. Options are declared first, then parsed, then copied out, with socket and state
 * paths made absolute on the way. Whether an option was given at all is kept apart from its value
 * for the scenario and the control target, since absence selects a different behaviour.
 */
#include "sim_command_line.h"

#include <QCommandLineParser>
#include <QDir>

namespace {

// `path` against the current folder; an empty path, which means "none", stays empty.
QString absolutePath(const QString &path)
{
    // In /home/u, "../run/a.sock" becomes "/home/run/a.sock". Without the test for empty, "no
    // control socket" would turn into the current folder.
    return path.isEmpty() ? path : QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

} // namespace

SimCommandLine processSimCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in for the rarezudov daemon"));
    parser.addHelpOption();
    // Created before the options because its default socket path serves as the default of
    // --socket.
    SimCommandLine read;
    const QCommandLineOption socket(QStringLiteral("socket"), QStringLiteral("Daemon socket path."),
        QStringLiteral("PATH"), read.options.socketPath);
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
    parser.process(arguments);

    // The values are matched to SimOptions by position: socket, control, state, build id. The
    // fields are all strings, so a swapped pair would still compile.
    read.options = SimOptions {absolutePath(parser.value(socket)), absolutePath(parser.value(control)),
        absolutePath(parser.value(state)), parser.value(buildId)};
    // The scenario path is kept as typed, unlike the socket and state paths.
    if (parser.isSet(scenario))
        read.scenarioFile = parser.value(scenario);
    if (parser.isSet(ctl)) {
        read.controlTarget = absolutePath(parser.value(ctl));
        // The words are joined with single spaces, so `--ctl PATH totp NAME` sends "totp NAME".
        // Positional words given without --ctl are ignored.
        read.controlCommand = parser.positionalArguments().join(u' ').toUtf8();
    }
    read.printAccounts = parser.isSet(accounts);
    return read;
}
