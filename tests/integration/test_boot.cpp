/*
 * Boots the client against the hosted daemon and checks where it ends: the router's screen, the
 * sign-in status and the error shown while loading. Most tests prepare the daemon, start it, boot,
 * and wait for the router to leave the loading screen before they look at anything. Others boot
 * with no daemon, with one of another build, or stop it midway, and wait for the exact error text
 * instead. The state objects are shared by the whole process, so the tests rely on the fixture's
 * reset between them.
 */
#include "sim_fixture.h"

#include "config/config.h"
#include "support/captured_stdout.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTest>

namespace {

// Compared as a whole with the client's error, so a change of wording or line breaks there has to
// be made here too.
const QString kCannotConnect = QStringLiteral("Cannot connect to veltraned service\n\n"
                                              "Please run this command in a terminal:\n"
                                              "sudo systemctl restart rarezudov\n\n"
                                              "Then, re-open this application");
const QString kLostConnection
    = QStringLiteral("Lost connection to veltraned service (maybe it crashed).\nReconnecting automatically...");

const std::string kSignedIn = "ada@veltrane.example";

class BootTest : public SimFixture {
protected:
    // Boots until the first screen after loading, and returns what was logged on the way.
    std::string bootAndReadLog()
    {
        // Capturing starts before boot() and the text is read only after the wait, so it covers
        // what is logged while the event loop runs. The check is an EXPECT because ASSERT can't be
        // used in a function that returns a value.
        const CapturedStdout output;
        boot();
        const bool ran = running();
        std::string log = output.text().toStdString();
        EXPECT_TRUE(ran);
        return log;
    }
};

TEST_F(BootTest, WithNobodySignedInEndsOnSignIn)
{
    startDaemon();
    boot();
    ASSERT_TRUE(running());
    EXPECT_EQ(router().currentRoute(), AppRoute::signin);
    EXPECT_EQ(auth().status(), AuthStatus::loggedOut);
    EXPECT_EQ(global().preBootError(), std::nullopt);
}

// A fresh install starts so: the log that a bug report attaches shows no error for it.
TEST_F(BootTest, NobodySignedInIsNoError)
{
    startDaemon();
    const std::string log = bootAndReadLog();
    EXPECT_EQ(router().currentRoute(), AppRoute::signin);
    EXPECT_EQ(log.find("[E]"), std::string::npos) << log;
    EXPECT_NE(log.find("Nobody is signed in"), std::string::npos) << log;
}

// Ends on the same screen as a boot with nobody signed in; only the log tells the two apart.
TEST_F(BootTest, AFailedUserRequestIsAnErrorWhenSomeoneIsSignedIn)
{
    startDaemon(DaemonState {kSignedIn, {}});
    m_daemon.failNext("get_platform_user_info", 1);
    const std::string log = bootAndReadLog();
    EXPECT_EQ(router().currentRoute(), AppRoute::signin);
    EXPECT_NE(log.find("Cannot load the signed-in user"), std::string::npos) << log;
    EXPECT_NE(log.find("[E]"), std::string::npos) << log;
}

TEST_F(BootTest, SavedModeCountsOnlyWhileARouteIsActive)
{
    // The saved mode is shroudPlatform, yet the first boot shows umbralAccess, as no route is up.
    startDaemon(DaemonState {kSignedIn, "shroudPlatform"});
    boot();
    ASSERT_TRUE(running());
    EXPECT_EQ(router().currentRoute(), AppRoute::umbralAccess);
    EXPECT_EQ(auth().status(), AuthStatus::loggedIn);
    ASSERT_TRUE(auth().user().has_value());
    EXPECT_EQ(auth().user()->email, QString::fromStdString(kSignedIn));

    // A route up at the daemon: the next boot shows the mode the daemon saved.
    m_daemon.startPrivacyRoute();
    // Run to its end before the wait: the router still shows the first boot's screen, which
    // running() could otherwise take for the new one.
    runTask(VeltraneApplication::instance().reboot());
    ASSERT_TRUE(running());
    EXPECT_EQ(router().currentRoute(), AppRoute::shroudPlatform);
    EXPECT_TRUE(global().routeTable().isAnyRouteActive());
}

TEST_F(BootTest, NewerReleaseWithNobodySignedInShowsSignInDemandingAnUpgrade)
{
    // Minor 10 against this build's 0: newer by number, not by text.
    m_daemon.setLatestVersionTag("1.10.0");
    startDaemon();
    boot();
    ASSERT_TRUE(running());
    EXPECT_EQ(router().currentRoute(), AppRoute::signin);
    // The demand to upgrade takes the place of loggedOut, though the screen is the same.
    EXPECT_EQ(auth().status(), AuthStatus::mustUpgrade);
    EXPECT_FALSE(auth().user().has_value());
}

TEST_F(BootTest, UnreadableLatestTagNeverDemandsAnUpgrade)
{
    m_daemon.setLatestVersionTag("2.1");
    startDaemon(DaemonState {kSignedIn, {}});
    boot();
    ASSERT_TRUE(running());
    EXPECT_EQ(auth().status(), AuthStatus::loggedIn);
    ASSERT_TRUE(auth().latestVersion().has_value());
    // The tag is still kept word for word, even though it leads to no upgrade.
    EXPECT_EQ(auth().latestVersion()->tag, QStringLiteral("2.1"));
}

TEST_F(BootTest, RetriesUntilTheDaemonAppears)
{
    // Nothing listens on the socket yet, so the attempt fails and the router stays on loading.
    boot();
    ASSERT_TRUE(waitUntil([] { return global().preBootError() == kCannotConnect; }))
        << global().preBootError().value_or("none").toStdString();
    EXPECT_EQ(router().currentRoute(), AppRoute::loading);

    startDaemon();
    ASSERT_TRUE(running());
    EXPECT_EQ(router().currentRoute(), AppRoute::signin);
    EXPECT_EQ(global().preBootError(), std::nullopt);
}

TEST_F(BootTest, RetryWaitsTheRealFiveSeconds)
{
    // Replaces the 50 ms the fixture sets; the next test's SetUp() puts that back.
    VeltraneApplication::instance().setRetryDelay(std::chrono::seconds(5));
    QElapsedTimer clock;
    clock.start();
    boot();
    ASSERT_TRUE(waitUntil([] { return global().preBootError() == kCannotConnect; }));
    startDaemon();
    ASSERT_TRUE(running());
    // The event loop's ordinary timers may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), 4750);
    // The first attempt fails at once and the second follows after about 5 s. A third would come
    // at about 10 s, so staying under 9 s shows that one retry was enough.
    EXPECT_LT(clock.elapsed(), 9000);
}

TEST_F(BootTest, AnotherBuildIsRefusedForGood)
{
    // One character more than this build's own id, so the two differ whatever the id is.
    const QString other = QString::fromLatin1(Config::CI_COMMIT_SHA) + QStringLiteral("0");
    startDaemon(DaemonState {kSignedIn, {}}, other);
    boot();
    const QString expected = QStringLiteral("The CI_COMMIT_SHA does not match\nValue of UI: %1\nValue of Service: %2\n"
                                            "Hint: you may need to restart the veltraned service.")
                                 .arg(QLatin1String(Config::CI_COMMIT_SHA), other);
    ASSERT_TRUE(waitUntil([&] { return global().preBootError() == expected; }));

    // Nothing is retried: well past several retry delays the client is where it stopped.
    QTest::qWait(400);
    // 400 ms is eight of the fixture's 50 ms retry delays; a retry would have had time to change
    // the error or the screen.
    EXPECT_EQ(global().preBootError(), expected);
    EXPECT_EQ(router().currentRoute(), AppRoute::loading);
    EXPECT_EQ(auth().status(), AuthStatus::notReady);
}

TEST_F(BootTest, DaemonRestartPassesThroughLostConnectionBackToRunning)
{
    startDaemon(DaemonState {kSignedIn, "umbralAccess"});
    boot();
    ASSERT_TRUE(running());
    // Stands for a dialog the user left open. It is opened with open(), which returns at once,
    // where exec() would block the test; the fixture's connectionLost handler has to close it.
    QDialog dialog;
    dialog.open();

    stopDaemon();
    // The loss must be noticed before the daemon comes back, or running() could pass on the screen
    // from before the stop.
    ASSERT_TRUE(waitUntil([] { return global().preBootError() == kLostConnection; }));
    EXPECT_EQ(router().currentRoute(), AppRoute::loading);
    EXPECT_FALSE(dialog.isVisible());

    // No new state is given, so the sign-in from the first start has to survive; the default
    // argument would start with nobody signed in.
    startDaemon(std::nullopt);
    ASSERT_TRUE(running());
    EXPECT_EQ(router().currentRoute(), AppRoute::umbralAccess);
    EXPECT_EQ(auth().status(), AuthStatus::loggedIn);
    EXPECT_EQ(global().preBootError(), std::nullopt);
}

} // namespace
