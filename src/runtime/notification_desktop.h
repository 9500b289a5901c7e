#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// Shows desktop notifications through the desktop's own notification command. Keeps no state.
class PushNotificationSingleton {
public:
    static PushNotificationSingleton &instance();

    // Starts one notification process with `message` as its body and returns once it has started or
    // could not start. Failures are swallowed: a missing notifier must never disturb the application.
    QCoro::Task<> send(QString message);

private:
    PushNotificationSingleton() = default;
};

// The process-wide notification sender.
PushNotificationSingleton &PushNotification();
