/*
 * Plants a unique random value for each secret of a sign-in, drives three sign-ins through the
 * client against a daemon process, and then searches both sides' output and log files for those
 * values. The fixture writes the daemon's scenario and state first, since both are passed on its
 * command line, and sets up the client once the daemon's socket exists. The test captures the
 * client's streams while the sign-ins run and stops the daemon before reading what it left. It
 * also checks that each place holds traces of the sign-ins, because an empty log would pass the
 * search without proving anything.
 */
#include "app/application.h"
#include "app/providers/app_router_provider.h"
#include "app/providers/auth_provider.h"
#include "app/providers/screen_context.h"
#include "app/providers/sign_in_flow.h"
#include "app/providers/umbral_access_provider.h"
#include "app/providers/veltrane_preferences.h"
#include "models/sdk_config_model.h"
#include "runtime/log_file.h"
#include "runtime/rpc_desktop_linux.h"
#include "scenario.h"
#include "support/captured_stdout.h"
#include "support/fake_notifier.h"
#include "support/run_task.h"
#include "support/url_catcher.h"

#include <QDesktopServices>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;

// The readable prefix tells which secret leaked, and the random id keeps a match from being
// chance: unique("code") gives "canary-code-" and 32 hex digits, as Id128 leaves out braces and
// dashes.
QString unique(const char *what)
{
    return QStringLiteral("canary-%1-%2").arg(QLatin1String(what), QUuid::createUuid().toString(QUuid::Id128));
}

// Every secret a sign-in handles, each one unique to this run so that finding it anywhere is a leak.
struct Canaries {
    QString password = unique("password");
    QString code = unique("code");
    QString mfaId = unique("mfa-id");
    QString ssoSessionId = unique("sso-session");
    QString token = unique("token");

    // The keys name the secret in failure messages. The search goes through this map, so a field
    // missing from it would never be looked for.
    std::map<std::string, QString> all() const
    {
        return {
            {"password", password}, {"code", code}, {"mfaId", mfaId}, {"ssoSessionId", ssoSessionId}, {"token", token}};
    }
};

// Everything in the log files under `directory`, at any depth.
QString logFilesUnder(const QString &directory)
{
    QString text;
    QDirIterator files(directory, {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that cannot be opened adds nothing and raises no error; the test's check for
        // expected log entries is what notices missing text.
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

// The first line of `text` that holds `value`, or nothing.
QString lineWith(const QString &text, const QString &value)
{
    const qsizetype found = text.indexOf(value);
    if (found < 0)
        return {};
    // With "a\nbxc\n" and "x", found is 3, the newline before it is at 1, so start is 2; end is 5
    // and the result is "bxc". On the first line lastIndexOf gives -1, which makes start 0. On a
    // last line without a newline, end is -1 and mid takes the rest.
    const qsizetype start = text.lastIndexOf(u'\n', found) + 1;
    const qsizetype end = text.indexOf(u'\n', found);
    return text.mid(start, end < 0 ? -1 : end - start);
}

// The client's whole stack signs in every way against the stand-in daemon run as its own program, with
// the daemon's debug log on, connects a personal route and signs out each time. Nothing either side
// prints or logs may hold a secret.
class CanaryTest : public testing::Test {
protected:
    void SetUp() override
    {
        writeScenarioAndState();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Gives the daemon a data directory of its own, so that its log files can be searched
        // apart from the client's.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), simDataPath());
        m_sim.setProcessEnvironment(environment);
        // simSaid looks only at m_simOutput, so both channels are collected as they arrive and not
        // just at the end.
        QObject::connect(&m_sim, &QProcess::readyReadStandardOutput, &m_sim,
            [this] { m_simOutput += m_sim.readAllStandardOutput(); });
        QObject::connect(
            &m_sim, &QProcess::readyReadStandardError, &m_sim, [this] { m_simOutput += m_sim.readAllStandardError(); });
        m_sim.start(QStringLiteral(RAREZUDOV_SIM_PATH),
            {QStringLiteral("--socket"), socketPath(), QStringLiteral("--scenario"), path("scenario.json"),
                QStringLiteral("--state"), path("state.json")});
        ASSERT_TRUE(m_sim.waitForStarted());
        // A started process is not yet one that listens; the socket file appearing is the sign
        // that the client may connect.
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(socketPath()); }, std::chrono::seconds(10)));

        runTask(VeltranePreferences::init(path("preferences.ini")));
        auto &application = VeltraneApplication::instance();
        application.setRetryDelay(std::chrono::milliseconds(50));
        // The path is captured by value because the application keeps the factory after SetUp has
        // returned.
        application.setTransportFactory([socket = socketPath()]() -> QCoro::Task<std::shared_ptr<RPCTransport>> {
            co_return std::make_shared<RPCTransportLinux>(socket);
        });
        // Single sign-on opens an https page. The handler sends it to m_browser, which records it,
        // in place of the desktop's browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
    }

    void TearDown() override
    {
        // The handler and the application are global and outlive the fixture, so the handler is
        // removed before m_browser is destroyed. The application is reset while the daemon still
        // runs.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        VeltraneApplication::instance().reset();
        stopSim();
    }

    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    QString socketPath() const { return path("rarezudov.sock"); }
    QString simDataPath() const { return path("sim-data"); }

    void writeScenarioAndState()
    {
        Json scenario = Scenario::builtInJson();
        scenario["testScenario"] = true;
        // The daemon is given the canaries as its own code and ids, so that even the values it
        // issues itself are known to the search.
        scenario["fixedTestCode"] = m_canaries.code.toStdString();
        scenario["fixedIds"] = {{"mfaId", m_canaries.mfaId.toStdString()},
            {"ssoSessionId", m_canaries.ssoSessionId.toStdString()}, {"token", m_canaries.token.toStdString()}};
        scenario["timings"] = {{"routeStartMs", 40}, {"routeStopMs", 40}, {"reconnectMs", 40}, {"restartPauseMs", 150}};
        Json &users = scenario["users"];
        // Accounts are picked by their position in the built-in list; reordering that list would
        // hand the canary password to other users.
        users[0]["password"] = m_canaries.password.toStdString();
        users[1]["password"] = m_canaries.password.toStdString();
        users[2]["ssoPolls"] = 1;
        // The daemon's most verbose level, as the settings' debug log box sets it.
        const Json state {{"signedInEmail", nullptr}, {"applicationMode", nullptr}, {"autoReconnect", false},
            {"killSwitch", false}, {"sdkConfig", SDKConfig {SDKLogLevel::Debug, 4143}.toJson()}, {"debugLog", true},
            {"platformRoutes", Json::object()}, {"nextRouteId", 1}};
        // scenario is not const but state is, so as_const gives both pairs the same type; without
        // it the braced list would not compile.
        for (const auto &[name, json] :
            {std::pair {"scenario.json", &std::as_const(scenario)}, std::pair {"state.json", &state}}) {
            // The file is closed as each pass of the loop ends, so its content is on disk before
            // the daemon is started.
            QFile file(path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromStdString(json->dump()));
        }
    }

    void stopSim()
    {
        // The test stops the daemon itself and TearDown calls this again, so a second call must do
        // nothing.
        if (m_sim.state() == QProcess::NotRunning)
            return;
        m_sim.terminate();
        m_sim.waitForFinished(10000);
        // Takes whatever the handlers have not yet read, so that the last lines before exit are
        // searched too.
        m_simOutput += m_sim.readAllStandardOutput() + m_sim.readAllStandardError();
    }

    // The output is never cleared, so times counts from the daemon's start: the third sign-out
    // waits for three occurrences, not one more.
    bool simSaid(const char *text, qsizetype times)
    {
        return waitUntil([&] { return m_simOutput.count(text) >= times; }, std::chrono::seconds(10));
    }

    static AuthProvider &auth() { return AuthProvider::instance(); }

    // Connects the personal route and waits until it is up, then signs out as the menu does.
    void connectAndSignOut(int signIns)
    {
        ASSERT_EQ(auth().status(), AuthStatus::loggedIn);
        auto &access = UmbralAccessProvider::instance();
        access.clearReadyState();
        runTask(access.fetchData());
        QStringList alerts;
        QObject screen;
        // Alerts meant for the user are gathered in a list, which must stay empty: one alert means
        // the connection went wrong.
        runTask(access.connectOrDisconnect(
            ScreenContext(&screen, [&alerts](const QString &message) { alerts.append(message); })));
        EXPECT_TRUE(alerts.isEmpty());
        // The finished task does not yet mean an active route, as the daemon takes its configured
        // 40 ms to start one.
        ASSERT_TRUE(waitUntil([&] { return access.status() == UserRouteStatus::ROUTE_ACTIVE; }));
        runTask(VeltraneApplication::instance().signOut());
        // Waits until the daemon has logged this sign-out, so that the next sign-in does not
        // overlap it.
        ASSERT_TRUE(simSaid("Signed out", signIns));
        ASSERT_EQ(auth().status(), AuthStatus::loggedOut);
    }

    // As the sign-in screen has it: a fresh flow for each visit, moving on once signed in.
    std::unique_ptr<SignInFlow> signInScreen()
    {
        auto flow = std::make_unique<SignInFlow>([] { return AuthProvider::instance().reloadUser(); });
        QObject::connect(flow.get(), &SignInFlow::signedIn,
            [] { AppRouterProvider::instance().navigateTo(AppRoute::umbralAccess); });
        return flow;
    }

    void signInEveryWay()
    {
        VeltraneApplication::instance().boot(&m_screen);
        // The state names no signed-in user, so booting has to end on the sign-in screen.
        ASSERT_TRUE(waitUntil([] { return AppRouterProvider::instance().currentRoute() == AppRoute::signin; }));

        // The temporary flow lives until the end of the full statement, and so until runTask has
        // returned.
        runTask(signInScreen()->signInWithPassword(QStringLiteral("ada@veltrane.example"), m_canaries.password));
        connectAndSignOut(1);

        // Kept in a variable because the password and the code are two steps of one flow, which
        // holds the login state between them.
        const auto secondFactor = signInScreen();
        runTask(secondFactor->signInWithPassword(QStringLiteral("grace@veltrane.example"), m_canaries.password));
        ASSERT_EQ(secondFactor->loginState(), LoginState::mfa);
        runTask(secondFactor->sendCode(m_canaries.code));
        connectAndSignOut(2);

        const auto singleSignOn = signInScreen();
        singleSignOn->useSingleSignOn();
        runTask(singleSignOn->signInWithSingleSignOn(QStringLiteral("alan@bletchley.example")));
        connectAndSignOut(3);
        // Counted over all three sign-ins: only single sign-on may open a page, and only once.
        ASSERT_EQ(m_browser.seen.size(), 1);
    }

    Canaries m_canaries;
    // Declared before m_sim and so destroyed after it: the directory with the socket and the logs
    // stays until the process object is gone.
    QTemporaryDir m_dir;
    // Outlives the program, whose last words may still arrive as it ends.
    QByteArray m_simOutput;
    QProcess m_sim;
    FakeNotifier m_notifier;
    UrlCatcher m_browser;
    QWidget m_screen;
};

TEST_F(CanaryTest, NoSecretOfAnySignInReachesAnyOutputOrLog)
{
    QString clientOutput;
    {
        // The captures end with this block, so their text is taken inside it and the failure
        // messages below are printed normally.
        CapturedStream errors(stderr);
        CapturedStdout output;
        signInEveryWay();
        clientOutput = output.text() + errors.text();
    }
    // The daemon has to be gone before its output and log are read, or lines written as it ends
    // would escape the search.
    stopSim();
    const QString simOutput = QString::fromUtf8(m_simOutput);
    const QString clientLog = logFilesUnder(applicationSupportDirectory());
    const QString simLog = logFilesUnder(simDataPath());

    // Each place is looked at: every sign-in left its mark there.
    for (const char *procedure :
        {"do_platform_user_login", "do_platform_user_response_mfa", "do_platform_user_sso_get_token", "do_route_start"})
        EXPECT_TRUE(clientOutput.contains(QLatin1String(procedure)) && clientLog.contains(QLatin1String(procedure)))
            << procedure;
    EXPECT_EQ(simOutput.count(QStringLiteral("Signed in as")), 3) << simOutput.toStdString();
    EXPECT_EQ(simLog.count(QStringLiteral("Signed in as")), 3);

    // Five secrets in four places make twenty checks. Each compares the offending line with an
    // empty string, so a failure prints the line that leaked.
    const std::map<std::string, const QString *> places {{"client output", &clientOutput},
        {"client log file", &clientLog}, {"daemon output", &simOutput}, {"daemon log file", &simLog}};
    for (const auto &[secret, value] : m_canaries.all())
        for (const auto &[place, text] : places)
            EXPECT_EQ(lineWith(*text, value).toStdString(), "") << "the " << secret << " is in the " << place;
}

} // namespace
