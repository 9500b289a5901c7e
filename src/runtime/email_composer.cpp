#include "runtime/email_composer.h"

#include <QCoro/QCoroProcess>
#include <QCoro/QCoroSignal>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

QCoro::Task<> EmailComposer::send(Email email)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        throw EmailComposerError("xdg-email is not installed");
    // Every part goes to the command as an argument of its own, never through a shell.
    QStringList arguments {
        QStringLiteral("--utf8"), QStringLiteral("--subject"), email.subject, QStringLiteral("--body"), email.body};
    for (const QString &path : email.attachmentPaths)
        arguments << QStringLiteral("--attach") << path;
    arguments << email.recipients;

    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, arguments);
    if (!co_await qCoro(*process).waitForStarted())
        throw EmailComposerError("xdg-email cannot start: " + process->errorString().toStdString());
    // The command returns once the mail program has the message, which may take as long as the user.
    if (process->state() != QProcess::NotRunning)
        co_await qCoro(process.get(), &QProcess::finished);
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
        throw EmailComposerError("xdg-email failed with exit code " + std::to_string(process->exitCode()));
}
