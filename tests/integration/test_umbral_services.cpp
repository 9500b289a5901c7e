#include "sim_fixture.h"

#include "app/providers/umbral_service_provider.h"
#include "app/rpc_client/rpc_client.h"
#include "support/captured_stdout.h"

#include <QSignalSpy>

namespace {

const std::string kPayrollId = "6501c0ffee0000000000a001";
const QString kGitServer = QStringLiteral("Git server");
// Reached at its "localIP": it has no "localURIs".
const std::string kWikiId = "6501c0ffee0000000000a002";
const QString kWiki = QStringLiteral("Team wiki");

class UmbralServicesTest : public SimFixture {
protected:
    // Has to come first in a test, since the fixture does not boot by itself. The list of four it
    // checks is the baseline for later tests that expect a failed load to lose nothing.
    void bootSignedIn()
    {
        startDaemon(DaemonState {"ada@veltrane.example", "umbralAccess"});
        boot();
        ASSERT_TRUE(running());
        runTask(services().fetchData(true));
        ASSERT_EQ(services().services().size(), 4);
    }

    static UmbralServiceProvider &services() { return UmbralServiceProvider::instance(); }

    // Looks in the current list and returns a copy, so call it again after a fetch to see new
    // values. An unknown nickname throws instead of giving an empty service that would quietly
    // pass through a test.
    static VeltraneTenantAccess service(const QString &nickname)
    {
        for (const VeltraneTenantAccess &each : services().services())
            if (each.nickname == nickname)
                return each;
        throw std::invalid_argument("no such service");
    }
    // Service routes are keyed by service id, so the nickname is turned into an id first. A
    // service with no route in the table counts as inactive, which covers both one never started
    // and one whose route has been removed.
    static UserRouteStatus statusOf(const QString &nickname)
    {
        const QMap<QString, VeltraneRoute> routes = global().routeTable().getServiceRoutes();
        const auto route = routes.constFind(service(nickname).id);
        return route == routes.cend() ? UserRouteStatus::ROUTE_INACTIVE : global().routeStatus(route->id);
    }
    // Presses the service's connect button and returns what it told the user, if anything.
    std::optional<QString> press(const QString &nickname)
    {
        m_alerts.clear();
        runTask(services().connectOrDisconnect(screen(), service(nickname)));
        return m_alerts.isEmpty() ? std::nullopt : std::optional(m_alerts.join(u'\n'));
    }
};

TEST_F(UmbralServicesTest, ConnectsAServiceInItsModeAndDisconnectsIt)
{
    bootSignedIn();
    EXPECT_TRUE(services().isReady());
    EXPECT_EQ(services().services().front().nickname, QStringLiteral("Payroll"));

    EXPECT_EQ(press(QStringLiteral("Payroll")), std::nullopt);
    // The press returns once the start has been accepted; the route becomes active later, hence
    // the wait below.
    EXPECT_EQ(statusOf(QStringLiteral("Payroll")), UserRouteStatus::PENDING_START);
    EXPECT_EQ(global().applicationMode(), ApplicationMode::umbralServices);
    // Asks the daemon as well, because the line above shows only the mode the app holds.
    EXPECT_EQ(runTask(RPCClient::instance().getApplicationMode()), ApplicationMode::umbralServices);
    ASSERT_TRUE(waitUntil([&] { return statusOf(QStringLiteral("Payroll")) == UserRouteStatus::ROUTE_ACTIVE; }));

    EXPECT_EQ(press(QStringLiteral("Payroll")), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return statusOf(QStringLiteral("Payroll")) == UserRouteStatus::ROUTE_INACTIVE; }));
    EXPECT_FALSE(global().routeTable().isAnyRouteActive());
}

TEST_F(UmbralServicesTest, AServiceThatWentOfflineCanStillBeDisconnected)
{
    bootSignedIn();
    press(QStringLiteral("Payroll"));
    ASSERT_TRUE(waitUntil([&] { return statusOf(QStringLiteral("Payroll")) == UserRouteStatus::ROUTE_ACTIVE; }));

    ASSERT_EQ(m_daemon.control("service " + kPayrollId + " offline"), "ok");
    // The list learns of the change through this fetch. Without it the press would still be handed
    // a service marked active.
    runTask(services().fetchData(false));
    ASSERT_FALSE(service(QStringLiteral("Payroll")).active);
    // The service is offline but its route is still up, so the button must go by the route and not
    // by the service's own flag.
    EXPECT_EQ(statusOf(QStringLiteral("Payroll")), UserRouteStatus::ROUTE_ACTIVE);

    press(QStringLiteral("Payroll"));
    EXPECT_TRUE(waitUntil([&] { return statusOf(QStringLiteral("Payroll")) == UserRouteStatus::ROUTE_INACTIVE; }));
}

TEST_F(UmbralServicesTest, AStartTheDaemonRefusesLeavesNoRouteBehind)
{
    bootSignedIn();
    // The daemon starts no tunnel to an offline service and answers with route id -1: a failed start.
    EXPECT_EQ(press(kGitServer), QStringLiteral("The route could not be started."));
    EXPECT_FALSE(global().routeTable().getServiceRoutes().contains(service(kGitServer).id));
    // The table must be empty altogether: a row kept under the refused id -1 would not necessarily
    // show among the service routes.
    EXPECT_TRUE(global().routeTable().isEmpty());

    // The other way to fail: the call itself returns an error instead of a route id. It must leave
    // no route either.
    m_daemon.failNext("do_route_start", 1, 0, true);
    EXPECT_EQ(press(QStringLiteral("Payroll")), QStringLiteral("Error: planned failure"));
    EXPECT_TRUE(global().routeTable().isEmpty());
}

TEST_F(UmbralServicesTest, APlatformErrorIsRetriedUntilTheListComes)
{
    bootSignedIn();
    // Booting left the list ready, so this is cleared to make the later check speak for the
    // retried load.
    services().clearReadyState();
    ScreenLoads::instance().setRetryDelay(std::chrono::milliseconds(20));
    // Two failures and then an answer: the load makes three tries and logs two retry lines.
    m_daemon.failNext("get_user_services_accesses", 2, 0, true);

    CapturedStdout log;
    runTask(services().load(true));
    EXPECT_TRUE(services().isReady());
    EXPECT_EQ(services().services().size(), 4);
    EXPECT_EQ(log.text().count(QStringLiteral("Veltrane API error: planned failure. Retrying in 5 seconds.")), 2);
}

TEST_F(UmbralServicesTest, ALoadAskedForWhileOneRetriesAddsNothing)
{
    bootSignedIn();
    ScreenLoads::instance().setRetryDelay(std::chrono::milliseconds(20));
    m_daemon.failNext("get_user_services_accesses", 3, 0, true);

    CapturedStdout log;
    // Runs up to its first wait at once, so it already counts as in flight on the next line.
    QCoro::Task<> older = services().load(false);
    EXPECT_EQ(ScreenLoads::instance().loadsInFlight(AppRoute::umbralServices), 1);
    // This call ends while the older load is still in flight, so it neither waits for that load
    // nor replaces it.
    runTask(services().load(false));
    EXPECT_EQ(ScreenLoads::instance().loadsInFlight(AppRoute::umbralServices), 1);
    runTask(std::move(older));
    EXPECT_EQ(ScreenLoads::instance().loadsInFlight(AppRoute::umbralServices), 0);
    // One load, each failure retried once: no second loop of retries.
    EXPECT_EQ(log.text().count(QStringLiteral("Retrying in 5 seconds.")), 3);
    EXPECT_EQ(services().services().size(), 4);
}

TEST_F(UmbralServicesTest, AnotherErrorEndsTheLoadKeepingTheLoadingViewAndTheList)
{
    bootSignedIn();
    // Without the last argument used in the tests above, the failure is not one that is retried:
    // the load logs it and ends.
    m_daemon.failNext("get_user_services_accesses", 1);
    CapturedStdout log;
    runTask(services().load(true));
    // The list was ready after booting, so load(true) has taken that back and the failed load did
    // not restore it. The four services are kept all the same.
    EXPECT_FALSE(services().isReady());
    EXPECT_EQ(services().services().size(), 4);
    EXPECT_TRUE(log.text().contains(QStringLiteral("Unexpected exception: ")));
}

TEST_F(UmbralServicesTest, AServiceWithoutAValidAddressIsLoggedOnceForEachText)
{
    bootSignedIn();
    const QString reported = QStringLiteral("has no valid local address");
    CapturedStdout log;
    ASSERT_EQ(m_daemon.control("service " + kWikiId + " local-ip not an address"), "ok");
    // Three refreshes meet the same bad text, and only the first may log it.
    for (int refresh = 0; refresh < 3; ++refresh)
        runTask(services().fetchData(false));
    EXPECT_FALSE(service(kWiki).localURI.hasAddress());
    EXPECT_EQ(log.text().count(reported), 1) << log.text().toStdString();
    EXPECT_TRUE(log.text().contains(QStringLiteral("\"not an address\"")));

    // Mended and broken again in another way: the new text is worth a line of its own.
    ASSERT_EQ(m_daemon.control("service " + kWikiId + " local-ip 10.20.0.12"), "ok");
    // The valid address has to be fetched in between, so that the service is seen as mended before
    // it breaks again.
    runTask(services().fetchData(false));
    EXPECT_TRUE(service(kWiki).localURI.hasAddress());
    ASSERT_EQ(m_daemon.control("service " + kWikiId + " local-ip http://"), "ok");
    runTask(services().fetchData(false));
    runTask(services().fetchData(false));
    // The log is counted from the start of the test: one line for the first bad text and one for
    // the second, although the second was fetched twice.
    EXPECT_EQ(log.text().count(reported), 2) << log.text().toStdString();
}

} // namespace
