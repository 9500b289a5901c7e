/*
 * Covers the one-shot terminal uses of the program: relaying a command to a control socket and
 * listing a scenario's accounts. Results go to standard output, while failures to connect or to
 * get an answer go to standard error.
 */
#include "command_line_tools.h"

#include "scenario.h"

#include <QLocalSocket>
#include <QTextStream>

namespace {
// A one-shot command from a terminal may wait this long; the daemon answers at once.
constexpr int answerWaitMs = 5000;
} // namespace

int sendControlCommand(const QString &path, const QByteArray &command)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(answerWaitMs)) {
        err << "rarezudov-sim: cannot reach the control socket " << path << ": " << socket.errorString() << '\n';
        return 1;
    }
    // Trimming drops a line end the caller may have left, so a single line feed closes the
    // command.
    socket.write(command.trimmed() + '\n');
    QByteArray answer;
    // The wait restarts with each chunk, so it bounds the silence between chunks and not the whole
    // answer. A timeout or a disconnect ends the loop too, which the next check tells apart by the
    // missing line feed.
    while (!answer.contains('\n') && socket.waitForReadyRead(answerWaitMs))
        answer += socket.readAll();
    if (!answer.contains('\n')) {
        err << "rarezudov-sim: no answer from " << path << '\n';
        return 1;
    }
    answer.truncate(answer.indexOf('\n'));
    out << QString::fromUtf8(answer) << '\n';
    // The blank after "ok" matters: "ok yes" gives 0, while "okay" or "error ..." gives 1.
    return answer == "ok" || answer.startsWith("ok ") ? 0 : 1;
}

void printAccounts(const Scenario &scenario)
{
    QTextStream out(stdout);
    out << "Demo accounts of the stand-in daemon:\n";
    for (const ScenarioUser &account : scenario.users()) {
        out << "  " << account.user.email;
        if (account.password)
            out << "  password: " << QString::fromStdString(*account.password);
        if (account.totpKey)
            out << "  then an authenticator code (--ctl <control socket> totp " << account.user.email << ")";
        if (account.ssoPolls)
            out << (account.password ? "  or" : "") << "  single sign-on";
        out << '\n';
    }
}
