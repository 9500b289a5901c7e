#include "sim_fixture.h"

#include "app/providers/umbral_access_provider.h"
#include "shared/detached_task.h"
#include "shared/exceptions.h"
#include "support/captured_stdout.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

// Sets only the address and leaves the other fields at their defaults, so the hop is pinned to one
// node and not to a country.
VeltraneNodeConstraint byIp(const QString &ip)
{
    VeltraneNodeConstraint constraint;
    constraint.ip = ip;
    return constraint;
}

// The personal route state against the stand-in daemon, booted and signed in.
class UmbralAccessTest : public SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        startDaemon(DaemonState {"ada@veltrane.example", "umbralAccess"});
        boot();
        // A fatal failure here leaves SetUp before the load, and GoogleTest then skips the test
        // body, so no test runs against an app that did not come up.
        ASSERT_TRUE(running());
        // The provider outlives a single fixture, so readiness from an earlier test in the same
        // process could still be set. Clearing it first means that dataReady() speaks for the load
        // on the next line.
        access.clearReadyState();
        runTask(access.fetchData());
    }

    // Presses the connect button's operation and returns what it told the user, if anything.
    std::optional<QString> press()
    {
        // Alerts from earlier steps are dropped, so the result covers this press alone. Two alerts
        // come back as one text joined by a line break, and therefore fail a comparison with a
        // single message.
        m_alerts.clear();
        runTask(access.connectOrDisconnect(screen()));
        return m_alerts.isEmpty() ? std::nullopt : std::optional(m_alerts.join(u'\n'));
    }

    // Counts the personal routes the daemon has not stopped. A route without a mode is left out,
    // while one without a status counts as live. With one active and one inactive privacy route
    // the result is 1.
    int privacyRoutesAtTheDaemon() const
    {
        int count = 0;
        for (const auto &route : m_daemon.routes())
            count += route.value("mode", "") == "privacy" && route.value("status", "") != "ROUTE_INACTIVE";
        return count;
    }

    // The status is read again on each check, because route events change it while the test waits.
    // False means that the wait ended without the status being seen.
    bool reaches(UserRouteStatus status)
    {
        return waitUntil([&] { return access.status() == status; });
    }

    // Needs a personal route in the table, since the result of the lookup is dereferenced
    // unchecked. Call it after a press that started one.
    qint64 routeId() const { return global().routeTable().getPrivacyRoute()->id; }

    UmbralAccessProvider &access = UmbralAccessProvider::instance();
};

TEST_F(UmbralAccessTest, NodeListsFillThePoolsOfEveryHop)
{
    ASSERT_TRUE(access.dataReady());
    const QList<VeltraneNode> pu = access.getNodePool(NodeRole::pu1);
    const QList<VeltraneNode> masters = access.getNodePool(NodeRole::master);
    ASSERT_FALSE(pu.isEmpty());
    ASSERT_FALSE(masters.isEmpty());
    // The pu list serves three hops. Comparing whole lists also compares their order, which tests
    // that pick a node by its index rely on.
    EXPECT_EQ(access.getNodePool(NodeRole::pu2), pu);
    EXPECT_EQ(access.getNodePool(NodeRole::slave), pu);
    EXPECT_FALSE(access.getNodePool(NodeRole::holo).isEmpty());

    // A node on two lists is a candidate on both and listed once, as the pu list's node.
    QSet<QString> addresses;
    for (const VeltraneNode &node : access.allNodes()) {
        EXPECT_FALSE(addresses.contains(node.address)) << node.address.toStdString();
        addresses.insert(node.address);
    }
    const auto onBoth
        = std::find_if(masters.begin(), masters.end(), [&](const VeltraneNode &node) { return pu.contains(node); });
    // The scenario has to offer a node on both lists, or the duplicate rule would go untested and
    // the next check would dereference the end iterator.
    ASSERT_NE(onBoth, masters.end());
    // The shared node is in the pu list, so its index there is not -1. An equal index in
    // allNodes() shows that it kept that place and was not moved to where the masters come.
    EXPECT_EQ(access.allNodes().indexOf(*onBoth), pu.indexOf(*onBoth));

    // Builds the expected pools by hand, in the order of first appearance and without repeats:
    // nodes in A, B, A must give the countries A, B.
    for (NodeRole role : kNodeRoles) {
        QStringList countries;
        QStringList continents;
        for (const VeltraneNode &node : access.getNodePool(role)) {
            if (!countries.contains(node.country))
                countries.append(node.country);
            if (!continents.contains(node.continent))
                continents.append(node.continent);
        }
        EXPECT_EQ(access.getCountryPool(role), countries);
        EXPECT_EQ(access.getContinentPool(role), continents);
    }
}

TEST_F(UmbralAccessTest, AReloadTakesANodeThatMovedUnderTheSameAddress)
{
    // Taken by value, because the reload below replaces the lists while the old address is still
    // needed.
    const VeltraneNode before = access.getNodePool(NodeRole::pu1).first();
    ASSERT_FALSE(access.getCountryPool(NodeRole::pu1).contains(QStringLiteral("Atlantis")));
    // The address is captured as a std::string to compare with the JSON text. The loop does not
    // stop at the first match, since the same node may be entered for more than one list.
    m_daemon.editScenario([address = before.address.toStdString()](nlohmann::ordered_json &scenario) {
        for (auto &entry : scenario["nodes"]) {
            if (entry["node"]["address"] == address)
                entry["node"]["location"]["country"] = "Atlantis";
        }
    });
    stopDaemon();
    // The app has to notice the loss before a new daemon starts, otherwise running() below could
    // be satisfied by the old connection.
    ASSERT_TRUE(waitUntil([] { return router().currentRoute() == AppRoute::loading; }));
    startDaemon(std::nullopt);
    ASSERT_TRUE(running());

    runTask(access.fetchData());
    // Lookup by address, the pool and the country list are checked separately. A merge that kept
    // the known node for a known address would still find the address but show the old country.
    EXPECT_EQ(access.getNodeByIP(before.address).country, QStringLiteral("Atlantis"));
    EXPECT_EQ(access.getNodePool(NodeRole::pu1).first().country, QStringLiteral("Atlantis"));
    EXPECT_TRUE(access.getCountryPool(NodeRole::pu1).contains(QStringLiteral("Atlantis")));
}

TEST_F(UmbralAccessTest, OneFailingListFailsTheWholeLoad)
{
    // SetUp left the state ready, so without this the later check for false would not tell whether
    // the failed load had set it.
    access.clearReadyState();
    EXPECT_EQ(
        m_daemon.control(R"(fail get_nodes_list 1 platform {"platform_code":"ERR_NETWORK","message":"down"})"), "ok");
    // Only one call was set to fail. That is enough to make the load throw and stay not ready, and
    // the load after it finds the daemon answering again.
    EXPECT_THROW(runTask(access.fetchData()), VeltraneAPIException);
    EXPECT_FALSE(access.dataReady());
    runTask(access.fetchData());
    EXPECT_TRUE(access.dataReady());
}

TEST_F(UmbralAccessTest, ConnectsWithTheOptionsAndChoiceThenDisconnects)
{
    const QString pu1 = access.getNodePool(NodeRole::pu1).at(2).address;
    access.setAutoRetry(true);
    access.setKillSwitch(true);
    access.setNodeConstraint(NodeRole::pu1, byIp(pu1));
    ASSERT_EQ(m_daemon.connectionSettings(), std::make_pair(false, false)) << "only a connect tells the daemon";

    EXPECT_EQ(press(), std::nullopt);
    EXPECT_EQ(m_daemon.connectionSettings(), std::make_pair(true, true));
    EXPECT_EQ(global().applicationMode(), ApplicationMode::umbralAccess);
    const auto started = global().routeTable().getPrivacyRoute();
    ASSERT_TRUE(started);
    // The daemon may already have moved the route on, so any status other than inactive is
    // accepted here.
    EXPECT_NE(started->status, UserRouteStatus::ROUTE_INACTIVE);

    // Created after the press has ended, so that signals sent by the press itself are not counted
    // as the work of route events.
    QSignalSpy changed(&access, &UmbralAccessProvider::changed);
    ASSERT_TRUE(reaches(UserRouteStatus::ROUTE_ACTIVE));
    EXPECT_GE(changed.count(), 1) << "a route event wakes the personal route state";
    EXPECT_EQ(access.getConnectedNodeIP(NodeRole::pu1), pu1);
    // Goes from address to node to role, so it fails if either the lookup by address or the match
    // with the connected hops is wrong.
    EXPECT_EQ(access.getNodeRole(access.getNodeByIP(pu1)), NodeRole::pu1);
    const std::optional<QString> zurazavu = access.getConnectedNodeIP(NodeRole::holo);
    ASSERT_TRUE(zurazavu);
    EXPECT_EQ(access.getNodeRole(access.getNodeByIP(*zurazavu)), NodeRole::holo);

    // The same operation as before: with the route active, it disconnects.
    EXPECT_EQ(press(), std::nullopt);
    EXPECT_TRUE(reaches(UserRouteStatus::ROUTE_INACTIVE));
}

// The daemon keeps stopped routes until told to clear them, so after a restart the table it lists
// may hold a stopped route, here one the platform routes ran, before the live personal route.
TEST_F(UmbralAccessTest, AfterADaemonRestartTheLivePersonalRouteIsShownAndPressingStopsIt)
{
    // Started at the daemon directly and not through the button, which gives the table a second
    // route that is not the user's personal connection.
    const int stopped = m_daemon.startPrivacyRoute();
    ASSERT_TRUE(waitUntil([&] { return m_daemon.routeStatus(stopped) == "ROUTE_ACTIVE"; }));
    m_daemon.stopRoute(stopped);
    ASSERT_TRUE(waitUntil([&] { return m_daemon.routeStatus(stopped) == "ROUTE_INACTIVE"; }));
    // A press acts on the status the app holds. The daemon's own view is not enough: if the app
    // still showed this route as active, the press below would stop it instead of starting a new
    // one.
    ASSERT_TRUE(reaches(UserRouteStatus::ROUTE_INACTIVE));
    EXPECT_EQ(press(), std::nullopt);
    ASSERT_TRUE(reaches(UserRouteStatus::ROUTE_ACTIVE));
    const qint64 personal = routeId();
    ASSERT_NE(personal, stopped);

    ASSERT_EQ(m_daemon.control("restart"), "ok");
    ASSERT_TRUE(waitUntil([] { return router().currentRoute() == AppRoute::loading; }));
    ASSERT_TRUE(running());
    // Both routes must be listed before the checks. With the personal route alone in the table,
    // they would pass without showing that the stopped one is passed over.
    ASSERT_TRUE(
        waitUntil([&] { return global().routeTable().value(stopped) && global().routeTable().value(personal); }));
    EXPECT_EQ(access.status(), UserRouteStatus::ROUTE_ACTIVE);
    EXPECT_EQ(routeId(), personal);
    const nlohmann::ordered_json routes = m_daemon.routes();
    // The expected address is read from the personal route's own record at the daemon, so the app
    // must take its hops from that route and not from the stopped one.
    const auto personalRoute
        = std::find_if(routes.begin(), routes.end(), [&](const auto &route) { return route["id"] == personal; });
    ASSERT_NE(personalRoute, routes.end());
    EXPECT_EQ(
        access.getConnectedNodeIP(NodeRole::holo), QString::fromStdString((*personalRoute)["pr"].get<std::string>()));

    // The button now stops the route instead of starting a second one.
    EXPECT_EQ(press(), std::nullopt);
    EXPECT_TRUE(reaches(UserRouteStatus::ROUTE_INACTIVE));
    // Stopped routes stay listed, so two is the count when the press started nothing. A third
    // entry would be a new route.
    EXPECT_EQ(m_daemon.routes().size(), 2U);
    EXPECT_EQ(m_daemon.routeStatus(personal), "ROUTE_INACTIVE");
}

// A second press while the first still waits for the daemon is ignored: one personal route.
TEST_F(UmbralAccessTest, ADoublePressStartsOneRoute)
{
    // Holds the first press for 300 ms in the saving of the mode, so the second one, made 100 ms
    // later, falls inside it.
    ASSERT_EQ(m_daemon.control("delay save_application_mode 300"), "ok");
    // A QCoro task starts running when it is called, so the busy flag is already set on the next
    // line. The task is kept so that it can be awaited further down.
    QCoro::Task<> first = access.connectOrDisconnect(screen());
    EXPECT_TRUE(access.connectBusy());
    QTest::qWait(100);
    runTask(access.connectOrDisconnect(screen()));
    // Still busy after the second press has returned: the ignored press must not clear the flag
    // that belongs to the first.
    EXPECT_TRUE(access.connectBusy());
    runTask(std::move(first));
    EXPECT_FALSE(access.connectBusy());
    ASSERT_TRUE(reaches(UserRouteStatus::ROUTE_ACTIVE));
    // Leaves time for a wrongly started second route to show up before the count.
    QTest::qWait(300);
    EXPECT_EQ(privacyRoutesAtTheDaemon(), 1);
    EXPECT_TRUE(m_alerts.isEmpty()) << m_alerts.join(u'\n').toStdString();
}

// Refresh ticks that land while the node lists keep failing join the one load in flight instead of
// each starting a retry loop of its own; leaving the screen ends it.
TEST_F(UmbralAccessTest, TicksDuringFailingListsKeepOneLoadInFlight)
{
    auto &loads = ScreenLoads::instance();
    // Sets the real pause between tries. The log line has a fixed text and says 5 seconds whatever
    // the delay is.
    loads.setRetryDelay(std::chrono::milliseconds(300));
    // Far more failures than the test can use up, so the load cannot succeed and end by itself.
    m_daemon.failNext("get_nodes_list", 1000, 0, true);
    const QString retry = QStringLiteral("Retrying in 5 seconds.");
    CapturedStdout log;
    startDetached(access.load());
    // The first retry line shows that the load has failed once and is now in its pause, which is
    // when the ticks should arrive.
    ASSERT_TRUE(waitUntil([&] { return log.text().count(retry) == 1; }));
    for (int tick = 0; tick < 5; ++tick) {
        startDetached(access.load());
        EXPECT_EQ(loads.loadsInFlight(AppRoute::umbralAccess), 1);
    }
    // Shorter than the 300 ms pause, so the first load has not tried again yet and a second line
    // could only come from a tick.
    QTest::qWait(100);
    EXPECT_EQ(log.text().count(retry), 1) << "a tick started a load of its own";

    loads.end(AppRoute::umbralAccess);
    ASSERT_TRUE(waitUntil([&] { return loads.loadsInFlight(AppRoute::umbralAccess) == 0; }));
    // Longer than the 300 ms pause, so a loop that had survived end() would have logged its next
    // retry by now.
    QTest::qWait(400);
    EXPECT_EQ(log.text().count(retry), 1) << "an ended load kept retrying";
}

TEST_F(UmbralAccessTest, PressingWhileConnectingStopsTheStart)
{
    EXPECT_EQ(press(), std::nullopt);
    // The second press must meet a route that is still starting. Were it active already, this
    // would only repeat the ordinary disconnect.
    ASSERT_EQ(access.status(), UserRouteStatus::PENDING_START);
    const qint64 started = routeId();
    EXPECT_EQ(press(), std::nullopt);
    EXPECT_TRUE(reaches(UserRouteStatus::ROUTE_INACTIVE));
    EXPECT_EQ(m_daemon.routeStatus(started), "ROUTE_INACTIVE");
}

TEST_F(UmbralAccessTest, ALostLinkReconnectsAndCanBeCancelledWhileReconnecting)
{
    // Both options are set before the press because they reach the daemon with a connect. The
    // status awaited below is the reconnecting one with the kill switch on.
    access.setAutoRetry(true);
    access.setKillSwitch(true);
    press();
    ASSERT_TRUE(reaches(UserRouteStatus::ROUTE_ACTIVE));

    EXPECT_EQ(m_daemon.control("link-loss " + std::to_string(routeId())), "ok");
    ASSERT_TRUE(reaches(UserRouteStatus::RECONNECTING_WITH_KILLSW));
    ASSERT_TRUE(reaches(UserRouteStatus::ROUTE_ACTIVE));

    // The second loss puts the route back into reconnecting, so the press lands there. It has to
    // end inactive and not come back up as after the first loss.
    EXPECT_EQ(m_daemon.control("link-loss " + std::to_string(routeId())), "ok");
    ASSERT_TRUE(reaches(UserRouteStatus::RECONNECTING_WITH_KILLSW));
    press();
    EXPECT_TRUE(reaches(UserRouteStatus::ROUTE_INACTIVE));
}

TEST_F(UmbralAccessTest, DuplicatedNodesInTheStoredChoiceAreRefusedAfterAReload)
{
    const QString shared = access.getNodePool(NodeRole::pu1).at(0).address;
    access.setNodeConstraint(NodeRole::pu1, byIp(shared));
    access.setNodeConstraint(NodeRole::pu2, byIp(shared));
    // A reload while inactive empties the working copy; the stored choice still pins both hops.
    runTask(access.fetchData());
    // The working copy holds no duplicates now, so the refusal below can only come from the stored
    // choice.
    ASSERT_FALSE(access.routeConstraint().hasDuplicatedNodes());

    EXPECT_EQ(press(), QStringLiteral("Error: You have duplicated nodes"));
    // The refusal comes before a route is requested, so the daemon has none, not even a stopped
    // one.
    EXPECT_TRUE(m_daemon.routes().empty());
    EXPECT_EQ(access.status(), UserRouteStatus::ROUTE_INACTIVE);
    EXPECT_EQ(global().applicationMode(), ApplicationMode::umbralAccess);
}

TEST_F(UmbralAccessTest, ChoicesMadeBeforeAReloadAreAllUsedByTheNextConnect)
{
    const VeltraneNode pu1 = access.getNodePool(NodeRole::pu1).at(1);
    // One hop is pinned by address and the other by country, so both kinds of choice must survive
    // the reload.
    const VeltraneNode pu2 = access.getNodePool(NodeRole::pu2).last();
    access.setNodeConstraint(NodeRole::pu1, byIp(pu1.address));
    VeltraneNodeConstraint country;
    country.country = pu2.country;
    access.setNodeConstraint(NodeRole::pu2, country);
    runTask(access.fetchData());
    EXPECT_EQ(access.routeConstraint(), VeltraneRouteConstraint());

    EXPECT_EQ(press(), std::nullopt);
    ASSERT_TRUE(reaches(UserRouteStatus::ROUTE_ACTIVE));
    EXPECT_EQ(access.getConnectedNodeIP(NodeRole::pu1), pu1.address);
    // A country leaves the address open, so only the country of the connected node can be
    // compared.
    EXPECT_EQ(access.getNodeByIP(*access.getConnectedNodeIP(NodeRole::pu2)).country, pu2.country);
}

TEST_F(UmbralAccessTest, AFailedStartIsReportedAndChangesNoChoice)
{
    access.setNodeConstraint(NodeRole::holo, byIp(access.getNodePool(NodeRole::holo).at(0).address));
    // Holds the stored choice as it was before the failures; the loop compares both the stored and
    // the working copy with it.
    const auto stored = access.getVeltraneRouteConstraint();
    const struct {
        const char *errorClass;
        const char *data;
        const char *alert;
    } cases[] = {
        {"platform", R"({"platform_code":"ERR_USER_NOT_PERMITTED","message":"no licence"})", "Error: no licence"},
        {"sdk", R"({"code":3,"message":"engine down"})", "Error: engine down"},
    };
    // The two error classes carry different fields, but in both the user sees "Error: " followed
    // by the message. Each round arms one failure, which its own press uses up.
    for (const auto &failure : cases) {
        m_daemon.control(std::string("fail do_route_start 1 ") + failure.errorClass + " " + failure.data);
        EXPECT_EQ(press(), QString::fromUtf8(failure.alert));
        EXPECT_EQ(access.status(), UserRouteStatus::ROUTE_INACTIVE);
        EXPECT_EQ(access.getVeltraneRouteConstraint(), stored);
        EXPECT_EQ(access.routeConstraint(), *stored);
    }
}

} // namespace
