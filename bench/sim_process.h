#pragma once

#include "control_socket.h"
#include "support/run_task.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// The stand-in daemon as a child process on a private socket, with a signed-in user. The program is
// the build's own rarezudov-sim, named by VELTRANE_SIM_PROGRAM. A scenario file may replace the
// built-in scenario.
class SimProcess {
public:
    explicit SimProcess(QString scenarioFile = {})
        : m_scenarioFile(std::move(scenarioFile))
    {
        QFile state(m_dir.filePath(QStringLiteral("state.json")));
        state.open(QIODevice::WriteOnly);
        state.write(R"({"signedInEmail":"ada@veltrane.example","applicationMode":"umbralAccess","autoReconnect":false,)"
                    R"("killSwitch":false,"sdkConfig":{"logLevel":"Info","sdkNodePort":4143},"debugLog":false,)"
                    R"("platformRoutes":{},"nextRouteId":1})");
    }
    ~SimProcess() { stop(); }

    QString socketPath() const { return m_dir.filePath(QStringLiteral("rarezudov.sock")); }

    void start()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        QStringList arguments {QStringLiteral("--socket"), socketPath(), QStringLiteral("--control"), controlPath(),
            QStringLiteral("--state"), m_dir.filePath(QStringLiteral("state.json"))};
        if (!m_scenarioFile.isEmpty())
            arguments << QStringLiteral("--scenario") << m_scenarioFile;
        m_process.start(QStringLiteral(VELTRANE_SIM_PROGRAM), arguments);
        m_process.waitForStarted();
        waitUntil([&] { return QFile::exists(socketPath()) && QFile::exists(controlPath()); });
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        m_process.waitForFinished();
    }

    // Sends control commands, one per line, and waits on the event loop until all are answered, so
    // the client goes on working meanwhile.
    void control(const QByteArray &commands, int answers) { sendControl(controlPath(), commands, answers); }

    QString controlPath() const { return m_dir.filePath(QStringLiteral("control.sock")); }

private:
    QString m_scenarioFile;
    QTemporaryDir m_dir;
    QProcess m_process;
};
