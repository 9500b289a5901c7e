#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <deque>

// Shows desktop notifications through the desktop's own notification command.
class PushNotificationSingleton {
public:
    static PushNotificationSingleton &instance();
    // Notifiers still running get a moment to show their message before they go with this sender.
    ~PushNotificationSingleton();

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

    // The longest the end of the sender waits for the notifiers still running.
    static constexpr std::chrono::seconds kLastNotifierWait {2};

    // Parent of the notification processes still running.
    QObject m_running;
    int m_runningCount = 0;
    std::deque<Waiting> m_waiting;
};

// The process-wide notification sender.
PushNotificationSingleton &PushNotification();
