#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <deque>

// Shows desktop notifications through the desktop's own notification command.
class PushNotificationSingleton {
public:
    static PushNotificationSingleton &instance();

    // Starts one notification process with `message` as its body and returns once it has started or
    // could not start. Failures are swallowed: a missing notifier must never disturb the application.
    // While a few notifiers are still running, the message waits for one of them to end instead; a
    // waiting message about the same `subject` (when not empty) is replaced by this newer one.
    QCoro::Task<> send(QString message, QString subject = {});

    // Notification processes allowed to run at once.
    static constexpr int kMostRunning = 3;

private:
    struct Waiting {
        QString message;
        QString subject;
    };

    PushNotificationSingleton() = default;

    void start(const QString &program, const QString &message);
    // A notifier ended or failed to start: the oldest waiting message takes its place.
    void ended();

    // Parent of the notification processes still running; never destroyed, so a notification raised
    // just before the application ends is not killed with it.
    QObject m_running;
    int m_runningCount = 0;
    std::deque<Waiting> m_waiting;
};

// The process-wide notification sender.
PushNotificationSingleton &PushNotification();
