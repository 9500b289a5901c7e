// The installed program as a user starts it: the real binary, offscreen, against the stand-in daemon
// running as its own process on a private socket, with an account already signed in there.
#include "config/config.h"
#include "support/run_task.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Generous: the sanitizer build starts slowly on a busy machine; a healthy run takes about a second.
constexpr std::chrono::seconds kDeadline {90};

// A child process that is ended, and waited for, however the test leaves.
class Child {
public:
    explicit Child(const QTemporaryDir &home, const QStringList &extraEnvironment = {})
    {
        // Log files, preferences and the autostart entry stay inside the test's directory.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const QString &setting : extraEnvironment)
            environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyRead, [this] { m_output += m_process.readAll(); });
    }
    ~Child()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool start(const QString &program, const QStringList &arguments)
    {
        m_process.start(program, arguments);
        return m_process.waitForStarted();
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    const QByteArray &output() const { return m_output; }

private:
    QProcess m_process;
    QByteArray m_output;
};

TEST(ClientProcessTest, ComesUpOffscreenAndShowsTheSignedInAccountByItself)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("rarezudov.sock"));
    const QString state = dir.filePath(QStringLiteral("state.json"));
    QFile stateFile(state);
    ASSERT_TRUE(stateFile.open(QIODevice::WriteOnly));
    stateFile.write(R"({"signedInEmail":"ada@veltrane.example","applicationMode":"umbralAccess","autoReconnect":false,)"
                    R"("killSwitch":false,"sdkConfig":{"logLevel":"Info","sdkNodePort":4143},"debugLog":false,)"
                    R"("platformRoutes":{},"nextRouteId":1})");
    stateFile.close();

    Child sim(dir);
    ASSERT_TRUE(sim.start(
        QStringLiteral(VELTRANE_SIM_PROGRAM), {QStringLiteral("--socket"), socket, QStringLiteral("--state"), state}));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(socket); }, kDeadline)) << sim.output().toStdString();

    Child client(dir);
    ASSERT_TRUE(client.start(QStringLiteral(VELTRANE_CLIENT_PROGRAM), {QStringLiteral("--daemon-socket"), socket}));
    // The stand-in logs each procedure it runs. Asking for the signed-in user, and then for the node
    // lists, which only the personal access page of the main view asks for once it is shown, means the
    // window is up with the account signed in.
    const auto shown = [&] {
        const QByteArray &log = sim.output();
        const qsizetype user = log.indexOf("Running get_platform_user_info");
        return user >= 0 && log.indexOf("Running get_nodes_list", user) >= 0;
    };
    ASSERT_TRUE(waitUntil(shown, kDeadline)) << "stand-in:\n"
                                             << sim.output().toStdString() << "\nclient:\n"
                                             << client.output().toStdString();
    EXPECT_FALSE(sim.output().contains("get_platform_user_info fails"));
    EXPECT_TRUE(client.running()) << client.output().toStdString();
}

TEST(ClientProcessTest, WritesQtsOwnMessagesIntoTheDaysLogFile)
{
    QTemporaryDir dir;
    // Qt reports each widget it paints in this category once asked to: the window's first frame
    // is enough, daemon or not.
    Child client(dir, {QStringLiteral("QT_LOGGING_RULES=qt.widgets.painting.info=true")});
    ASSERT_TRUE(client.start(QStringLiteral(VELTRANE_CLIENT_PROGRAM),
        {QStringLiteral("--daemon-socket"), dir.filePath(QStringLiteral("absent.sock"))}));
    const QString path = dir.filePath(QStringLiteral("data/veltrane-qovr/veltrane-qovr_%1.log")
                                          .arg(QDate::currentDate().toString(QStringLiteral("dd_MM_yyyy"))));
    const auto logged = [&] {
        QFile log(path);
        return log.open(QIODevice::ReadOnly) && log.readAll().contains("[I]  Qt qt.widgets.painting: ");
    };
    EXPECT_TRUE(waitUntil(logged, kDeadline)) << client.output().toStdString();
}

// Asked on a terminal without a display, as over ssh: the answer needs no window and no daemon.
TEST(ClientProcessTest, VersionNamesTheProgramItsVersionAndBuild)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    QProcess client;
    client.setProcessEnvironment(environment);
    client.start(QStringLiteral(VELTRANE_CLIENT_PROGRAM), {QStringLiteral("--version")});
    ASSERT_TRUE(client.waitForFinished(30000));
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(client.readAllStandardOutput()),
        QStringLiteral("Veltrane QOVR %1 (build %2)\n")
            .arg(QLatin1String(VELTRANE_APP_VERSION), QLatin1String(Config::CI_COMMIT_SHA)));
}

} // namespace
