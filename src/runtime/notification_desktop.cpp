#include "runtime/notification_desktop.h"

#include <QCoro/QCoroSignal>
#include <QProcess>

PushNotificationSingleton &PushNotificationSingleton::instance()
{
    static PushNotificationSingleton sender;
    return sender;
}

QCoro::Task<> PushNotificationSingleton::send(QString message)
{
    // The process outlives this call; it cleans itself up once it has ended or failed to start.
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    // Arguments go to the program as they are, never through a shell.
    const QStringList arguments{QStringLiteral("--icon=veltrane-qovr"), QStringLiteral("Veltrane QOVR"), message};
    process->start(QStringLiteral("notify-send"), arguments);
    // Started or failed, whichever comes first; a failure to start also leaves the starting state.
    while (process->state() == QProcess::Starting)
        co_await qCoro(process, &QProcess::stateChanged);
}

PushNotificationSingleton &PushNotification()
{
    return PushNotificationSingleton::instance();
}
