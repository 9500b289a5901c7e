#include "runtime/notification_desktop.h"

#include <QProcess>
#include <QStandardPaths>

PushNotificationSingleton &PushNotificationSingleton::instance()
{
    static auto *sender = new PushNotificationSingleton;
    return *sender;
}

QCoro::Task<> PushNotificationSingleton::send(QString message)
{
    // Looked up first: a start that fails because the program is missing keeps a descriptor open
    // for good, and one notification goes out per route event.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("notify-send"));
    if (program.isEmpty())
        co_return;
    // The process outlives this call; it cleans itself up once it has ended or failed to start.
    auto *process = new QProcess(&m_running);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    // Arguments go to the program as they are, never through a shell.
    const QStringList arguments {QStringLiteral("--icon=veltrane-qovr"), QStringLiteral("Veltrane QOVR"), message};
    process->start(program, arguments);
    // The child reports its exec at once, so this wait is short.
    if (process->state() == QProcess::Starting)
        process->waitForStarted();
    co_return;
}

PushNotificationSingleton &PushNotification()
{
    return PushNotificationSingleton::instance();
}
