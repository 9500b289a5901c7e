/*
 * Runs the real program as a child process and checks what only a whole run can show: exit codes,
 * printed text, termination and socket files. startSim launches it, and a test waits for the
 * control socket's file to appear before it talks to a running daemon. The same program also runs
 * with --ctl as a client that sends one command and exits. Exit codes seen here are 0 for success,
 * 1 for a failed control command and 2 for an unusable scenario.
 */
#include "sim_test_client.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;

// Starts the program with its log files kept inside `dir`.
void startSim(QProcess &sim, const QTemporaryDir &dir, const QStringList &arguments)
{
    // The child gets this environment in place of the inherited one, so it starts as a copy with a
    // single change.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.path());
    sim.setProcessEnvironment(environment);
    sim.start(QStringLiteral(RAREZUDOV_SIM_PATH), arguments);
}

TEST(SimProcess, ServesUntilTerminatedAndRemovesItsSockets)
{
    QTemporaryDir dir;
    const QString socketPath = dir.filePath(QStringLiteral("daemon.sock"));
    const QString controlPath = dir.filePath(QStringLiteral("control.sock"));
    QProcess sim;
    startSim(sim, dir,
        {QStringLiteral("--socket"), socketPath, QStringLiteral("--control"), controlPath, QStringLiteral("--build-id"),
            QStringLiteral("f00d42")});
    ASSERT_TRUE(sim.waitForStarted());
    // The control file is the sign that the program is ready. The client then connects at once,
    // without trying again, so the daemon socket must be listening by the time this file appears.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(controlPath); }, std::chrono::seconds(10)));

    SimTestClient client;
    ASSERT_TRUE(client.connectTo(socketPath));
    EXPECT_EQ(client.call("get_service_info").at("data").at("ciCommitSHA"), "f00d42");
    const json login
        = client.call("do_platform_user_login", {{"email", "grace@veltrane.example"}, {"password", "compile-it-1952"}});
    EXPECT_TRUE(login.at("data").contains("mfaId"));

    // On Unix this sends SIGTERM. Dying from the signal would count as a crash, so the program has
    // to catch it and leave by itself with code 0.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(10000));
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(socketPath));
    EXPECT_FALSE(QFile::exists(controlPath));

    const QString log = QString::fromUtf8(sim.readAllStandardOutput());
    // Finding log text first proves that the output was captured; otherwise the absence of the
    // password below would prove nothing.
    EXPECT_NE(log.indexOf(QStringLiteral("[I]")), -1) << log.toStdString();
    EXPECT_EQ(log.indexOf(QStringLiteral("compile-it-1952")), -1);
}

// The program itself is the control client: no other tool is needed to drive a running stand-in.
TEST(SimProcess, CtlSendsOneCommandAndPrintsTheAnswer)
{
    QTemporaryDir dir;
    const QString controlPath = dir.filePath(QStringLiteral("control.sock"));
    QProcess sim;
    startSim(sim, dir,
        {QStringLiteral("--socket"), dir.filePath(QStringLiteral("daemon.sock")), QStringLiteral("--control"),
            controlPath});
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(controlPath); }, std::chrono::seconds(10)));

    struct Row {
        QStringList command;
        QString answerPattern;
        int exitCode;
    };
    // An answer of ok ends the client with 0 and an answer of error with 1, so a script can test
    // the result without reading it.
    const Row rows[] = {
        {{QStringLiteral("totp"), QStringLiteral("grace@veltrane.example")}, QStringLiteral("^ok \\d{6}\\n$"), 0},
        {{QStringLiteral("totp"), QStringLiteral("nobody@veltrane.example")}, QStringLiteral("^error "), 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.command.join(u' ').toStdString());
        QProcess ctl;
        startSim(ctl, dir, QStringList {QStringLiteral("--ctl"), controlPath} + row.command);
        ASSERT_TRUE(ctl.waitForFinished(10000));
        const QString answer = QString::fromUtf8(ctl.readAllStandardOutput());
        EXPECT_TRUE(QRegularExpression(row.answerPattern).match(answer).hasMatch()) << answer.toStdString();
        EXPECT_EQ(ctl.exitCode(), row.exitCode);
    }

    // No socket exists at this path. The reason goes to standard error, apart from the answers on
    // standard output.
    QProcess unreachable;
    startSim(
        unreachable, dir, {QStringLiteral("--ctl"), dir.filePath(QStringLiteral("none.sock")), QStringLiteral("drop")});
    ASSERT_TRUE(unreachable.waitForFinished(10000));
    EXPECT_EQ(unreachable.exitCode(), 1);
    EXPECT_NE(unreachable.readAllStandardError().indexOf("cannot reach"), -1);
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(10000));
}

// Paths typed relative to the folder the person stands in, as the run script passes them.
TEST(SimProcess, ServesAndIsDrivenOnRelativePaths)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("run")));
    QProcess sim;
    // Set before the start, since it is the folder the relative arguments are resolved against.
    // The test itself stands elsewhere and so uses full paths to the same files.
    sim.setWorkingDirectory(dir.path());
    startSim(sim, dir,
        {QStringLiteral("--socket"), QStringLiteral("run/daemon.sock"), QStringLiteral("--control"),
            QStringLiteral("run/control.sock")});
    ASSERT_TRUE(waitUntil(
        [&] { return QFile::exists(dir.filePath(QStringLiteral("run/control.sock"))); }, std::chrono::seconds(10)))
        << sim.readAllStandardOutput().toStdString();
    SimTestClient client;
    EXPECT_TRUE(client.connectTo(dir.filePath(QStringLiteral("run/daemon.sock"))));

    QProcess ctl;
    ctl.setWorkingDirectory(dir.path());
    startSim(ctl, dir,
        {QStringLiteral("--ctl"), QStringLiteral("run/control.sock"), QStringLiteral("totp"),
            QStringLiteral("grace@veltrane.example")});
    ASSERT_TRUE(ctl.waitForFinished(10000));
    EXPECT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(10000));
}

TEST(SimProcess, AccountsArePrintedWithHowEachSignsIn)
{
    QTemporaryDir dir;
    QProcess sim;
    startSim(sim, dir, {QStringLiteral("--accounts")});
    ASSERT_TRUE(sim.waitForFinished(10000));
    EXPECT_EQ(sim.exitCode(), 0);
    const QString printed = QString::fromUtf8(sim.readAllStandardOutput());
    // The line end right after the first password is part of the check: that account has no
    // further step. The third has no password at all.
    for (const char *expected : {"ada@veltrane.example  password: analytical-engine\n",
             "grace@veltrane.example  password: compile-it-1952  then an authenticator code",
             "alan@bletchley.example  single sign-on\n"})
        EXPECT_TRUE(printed.contains(QLatin1String(expected))) << printed.toStdString();
}

TEST(SimProcess, EndsWithAReasonWhenTheScenarioIsUnusable)
{
    QTemporaryDir dir;
    QFile scenario(dir.filePath(QStringLiteral("scenario.json")));
    ASSERT_TRUE(scenario.open(QIODevice::WriteOnly));
    // Valid JSON whose users field has the wrong type, so parsing succeeds and the check of its
    // content must fail.
    scenario.write(R"({"consoleUrl": "https://console.veltrane.example", "users": 3})");
    // Closing writes out the buffered text before the program opens the file.
    scenario.close();
    QProcess sim;
    startSim(sim, dir,
        {QStringLiteral("--socket"), dir.filePath(QStringLiteral("daemon.sock")), QStringLiteral("--scenario"),
            scenario.fileName()});
    ASSERT_TRUE(sim.waitForFinished(10000));
    EXPECT_EQ(sim.exitCode(), 2);
    EXPECT_NE(sim.readAllStandardOutput().indexOf("scenario.users: must be a list"), -1);
}

} // namespace
