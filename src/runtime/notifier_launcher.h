#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <chrono>

// Runs notifier programs from a thread of its own: starting a process (a fork and an exec) takes
// milliseconds that the interface must not wait for. Each run reports its end through `ended`, on
// the thread that owns the launcher.
class NotifierLauncher : public QObject {
    Q_OBJECT
public:
    NotifierLauncher();
    // Runs still going get a moment to show their message before they are ended.
    ~NotifierLauncher() override;

    // Starts `program` with `arguments`, its standard streams those of the application.
    void launch(const QString &program, const QStringList &arguments);

signals:
    // A run has ended or could not start.
    void ended();

private:
    // The longest the launcher's end waits for the runs still going.
    static constexpr std::chrono::seconds kLastRunWait {2};

    QThread m_thread;
    // Lives on m_thread; parent of the runs still going.
    QObject *m_runs;
};
