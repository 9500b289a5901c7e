#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

// Shows desktop notifications through the desktop's own notification command.
class PushNotificationSingleton {
public:
    static PushNotificationSingleton &instance();

    // Starts one notification process with `message` as its body and returns once it has started or
    // could not start. Failures are swallowed: a missing notifier must never disturb the application.
    QCoro::Task<> send(QString message);

private:
    PushNotificationSingleton() = default;

    // Parent of the notification processes still running; never destroyed, so a notification raised
    // just before the application ends is not killed with it.
    QObject m_running;
};

// The process-wide notification sender.
PushNotificationSingleton &PushNotification();
