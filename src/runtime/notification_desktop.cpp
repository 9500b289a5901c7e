#include "runtime/notification_desktop.h"

#include "shared/process_scope.h"

#include <QDeadlineTimer>
#include <QProcess>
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

PushNotificationSingleton &PushNotificationSingleton::instance()
{
    return ProcessScope::current().object<PushNotificationSingleton>([] { return new PushNotificationSingleton; });
}

PushNotificationSingleton::~PushNotificationSingleton()
{
    // A notifier destroyed while running is killed, so a notification raised just before the
    // application ends would be lost; messages still waiting are dropped.
    m_waiting.clear();
    const QDeadlineTimer deadline(kLastNotifierWait);
    for (QProcess *process : m_running.findChildren<QProcess *>(Qt::FindDirectChildrenOnly))
        process->waitForFinished(int(deadline.remainingTime()));
}

QCoro::Task<> PushNotificationSingleton::send(QString message, QString subject)
{
    const QString program = notifierProgram();
    if (program.isEmpty())
        co_return;
    // A burst of route events must not fork without bound: the rest wait, newest per subject.
    if (m_runningCount >= kMostRunning) {
        const auto same = std::find_if(m_waiting.begin(), m_waiting.end(),
            [&](const Waiting &waiting) { return !subject.isEmpty() && waiting.subject == subject; });
        if (same != m_waiting.end())
            same->message = std::move(message);
        else
            m_waiting.push_back({std::move(message), std::move(subject)});
        co_return;
    }
    start(program, message);
}

void PushNotificationSingleton::start(const QString &program, const QString &message)
{
    // The process outlives this call; it cleans itself up once it has ended or failed to start.
    auto *process = new QProcess(&m_running);
    ++m_runningCount;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    QObject::connect(process, &QProcess::finished, process, [this, process] {
        process->deleteLater();
        ended();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            process->deleteLater();
            ended();
        }
    });
    // Arguments go to the program as they are, never through a shell.
    const QStringList arguments {QStringLiteral("--icon=veltrane-qovr"), QStringLiteral("Veltrane QOVR"), message};
    process->start(program, arguments);
    // The child reports its exec at once, so this wait is short.
    if (process->state() == QProcess::Starting)
        process->waitForStarted();
}

void PushNotificationSingleton::ended()
{
    --m_runningCount;
    if (m_waiting.empty())
        return;
    const QString program = notifierProgram();
    if (program.isEmpty()) {
        m_waiting.clear();
        return;
    }
    const Waiting next = std::move(m_waiting.front());
    m_waiting.pop_front();
    start(program, next.message);
}

PushNotificationSingleton &PushNotification()
{
    return PushNotificationSingleton::instance();
}
