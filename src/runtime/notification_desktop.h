#pragma once

#include "runtime/notifier_launcher.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>

// Shows desktop notifications through the desktop's own notification command.
class PushNotificationSingleton {
public:
    // The text that stands for `count` notifications that came too fast to be shown one by one.
    using BacklogSummary = std::function<QString(int count)>;

    static PushNotificationSingleton &instance();

    // Shows `message` as a notification's body and returns at once. Failures are swallowed: a
    // missing notifier must never disturb the application. While a notifier is running, messages
    // gather for a moment; as many as there are notifiers free to start are then shown one by one,
    // and more than that, a flood, are shown as one notification, `backlogSummary` of their number
    // (without it, the newest of them).
    QCoro::Task<> send(QString message, BacklogSummary backlogSummary = {});

    // Notification processes allowed to run at once.
    static constexpr int kMostRunning = 3;
    // How long messages gather once no more come, and at most while more keep coming.
    static constexpr std::chrono::milliseconds kGatherQuiet {25};
    static constexpr std::chrono::milliseconds kLongestGather {250};

private:
    PushNotificationSingleton();

    void start(const QString &program, const QString &message);
    // Shows what has gathered, once gathering is over and a notifier is free.
    void showBacklog();
    void ended();

    // The first messages of the backlog, as many as could be shown one by one, and its size.
    QStringList m_backlog;
    int m_backlogCount = 0;
    QString m_newest;
    BacklogSummary m_summary;
    QElapsedTimer m_gatheringSince;
    QTimer m_gathering;
    int m_runningCount = 0;
    // Last, so it ends first: the runs still going end before anything they report to.
    NotifierLauncher m_launcher;
};

// The process-wide notification sender.
PushNotificationSingleton &PushNotification();
