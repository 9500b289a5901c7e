/*
 * Starts a notifier at once for a message that finds nothing running or waiting, and gathers the
 * others in a backlog. The gathering timer and the end of a run both lead to showBacklog(), which
 * empties the backlog once the timer is idle and a slot is free. start() raises the running count
 * and ended() lowers it, so a launch must report its end exactly once.
 */
#include "runtime/notification_desktop.h"

#include "shared/process_scope.h"

#include <QStandardPaths>

#include <algorithm>

namespace {

QString notifierProgram()
{
    // Looked up first: a start that fails because the program is missing keeps a descriptor open
    // for good, and one notification goes out per route event.
    return QStandardPaths::findExecutable(QStringLiteral("notify-send"));
}

} // namespace

PushNotificationSingleton::PushNotificationSingleton()
{
    m_gathering.setSingleShot(true);
    QObject::connect(&m_gathering, &QTimer::timeout, &m_launcher, [this] { showBacklog(); });
    QObject::connect(&m_launcher, &NotifierLauncher::ended, &m_launcher, [this] { ended(); });
}

PushNotificationSingleton &PushNotificationSingleton::instance()
{
    return ProcessScope::current().object<PushNotificationSingleton>([] { return new PushNotificationSingleton; });
}

QCoro::Task<> PushNotificationSingleton::send(QString message, BacklogSummary backlogSummary)
{
    // A backlog can outlast the last run while its timer is active; a new message then waits
    // behind it.
    if (m_runningCount == 0 && m_backlogCount == 0) {
        const QString program = notifierProgram();
        if (!program.isEmpty())
            start(program, message);
        co_return;
    }
    // Behind a running notifier: a burst of route events is told as a few notifications, never as
    // one process per event.
    if (m_backlogCount == 0)
        m_gatheringSince.start();
    if (m_backlog.size() < kMostRunning)
        m_backlog.append(message);
    ++m_backlogCount;
    m_newest = std::move(message);
    m_summary = std::move(backlogSummary);
    const auto gathered = std::chrono::milliseconds(m_gatheringSince.elapsed());
    // Restarts the timer: after 100 ms of gathering it waits 25 ms more, after 240 ms only 10,
    // past 250 ms none.
    m_gathering.start(std::clamp(kLongestGather - gathered, std::chrono::milliseconds(0), kGatherQuiet));
}

void PushNotificationSingleton::start(const QString &program, const QString &message)
{
    ++m_runningCount;
    m_launcher.launch(program, {QStringLiteral("--icon=veltrane-qovr"), QStringLiteral("Veltrane QOVR"), message});
}

void PushNotificationSingleton::showBacklog()
{
    const int free = kMostRunning - m_runningCount;
    if (m_gathering.isActive() || m_backlogCount == 0 || free <= 0)
        return;
    const QString program = notifierProgram();
    if (!program.isEmpty()) {
        // With one run going, two slots are free: two messages go out singly, five as one
        // notification.
        if (m_backlogCount <= free) {
            for (const QString &message : std::as_const(m_backlog))
                start(program, message);
        } else {
            start(program, m_summary ? m_summary(m_backlogCount) : m_newest);
        }
    }
    // Emptied even without a notifier program, so those messages are dropped, not retried.
    m_backlog.clear();
    m_backlogCount = 0;
    m_newest.clear();
    m_summary = {};
}

void PushNotificationSingleton::ended()
{
    // Lowered first, or the end of one of three runs would still leave no slot free.
    --m_runningCount;
    showBacklog();
}

PushNotificationSingleton &PushNotification()
{
    return PushNotificationSingleton::instance();
}
