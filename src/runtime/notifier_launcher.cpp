#include "runtime/notifier_launcher.h"

#include <QDeadlineTimer>
#include <QProcess>

NotifierLauncher::NotifierLauncher()
    : m_runs(new QObject)
{
    m_thread.setObjectName(QStringLiteral("notifier launcher"));
    m_runs->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_runs, &QObject::deleteLater);
}

NotifierLauncher::~NotifierLauncher()
{
    if (!m_thread.isRunning()) {
        delete m_runs;
        return;
    }
    // A run destroyed while going is killed, so a notification raised just before the application
    // ends would be lost.
    QMetaObject::invokeMethod(
        m_runs,
        [runs = m_runs] {
            const QDeadlineTimer deadline(kLastRunWait);
            for (QProcess *process : runs->findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
                process->disconnect();
                process->waitForFinished(int(deadline.remainingTime()));
            }
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void NotifierLauncher::launch(const QString &program, const QStringList &arguments)
{
    // Started with the first run only: without a notifier the thread, and the descriptor of its
    // event loop, would be kept for nothing.
    if (!m_thread.isRunning())
        m_thread.start();
    QMetaObject::invokeMethod(m_runs, [this, program, arguments] {
        auto *process = new QProcess(m_runs);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->setInputChannelMode(QProcess::ForwardedInputChannel);
        // Emitted on this thread, so the owner hears of it on its own.
        connect(process, &QProcess::finished, process, [this, process] {
            process->deleteLater();
            emit ended();
        });
        connect(process, &QProcess::errorOccurred, process, [this, process](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                process->deleteLater();
                emit ended();
            }
        });
        // Arguments go to the program as they are, never through a shell.
        process->start(program, arguments);
    });
}
