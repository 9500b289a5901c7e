#include "sim_fixture.h"

#include "app/providers/route_refreshes.h"
#include "app/rpc_client/rpc_client.h"
#include "runtime/notification_desktop.h"
#include "support/captured_stdout.h"

#include <algorithm>

namespace {

class RouteEventsTest : public SimFixture {
protected:
    void bootSignedIn()
    {
        startDaemon(DaemonState {"ada@veltrane.example", "umbralAccess"});
        boot();
        ASSERT_TRUE(running());
    }
};

TEST_F(RouteEventsTest, EachEventRefreshesItsRouteAndRaisesOneNotification)
{
    bootSignedIn();
    const int routeId = m_daemon.startPrivacyRoute();
    ASSERT_TRUE(waitUntil([&] { return global().routeStatus(routeId) == UserRouteStatus::ROUTE_ACTIVE; }));
    ASSERT_TRUE(waitUntil([&] { return m_notifier.messages().contains(QStringLiteral("Status: Connected")); }));
    const int before = int(m_notifier.calls().size());

    // The event's status names the notification even when the route itself reports another.
    m_daemon.pushEvent(routeId, "RECONNECTING_WITH_KILLSW");
    m_daemon.pushEvent(routeId, "ROUTE_ACTIVE");
    ASSERT_TRUE(waitUntil([&] { return int(m_notifier.calls().size()) == before + 2; }));
    EXPECT_TRUE(m_notifier.messages().contains(QStringLiteral("Status: Reconnecting...")));
    for (const QStringList &arguments : m_notifier.calls())
        EXPECT_EQ(arguments.mid(0, 2), QStringList({"--icon=veltrane-qovr", "Veltrane QOVR"}));
    EXPECT_EQ(global().routeStatus(routeId), UserRouteStatus::ROUTE_ACTIVE);
}

// A daemon pushing events faster than it answers: the events of a route whose refresh is still
// waiting join it, and one follow-up refresh brings the newest status and the daemon's latest answer.
TEST_F(RouteEventsTest, EventsComingWhileTheirRouteIsRefreshedJoinOneFollowUpRefresh)
{
    bootSignedIn();
    const int routeId = m_daemon.startPrivacyRoute();
    ASSERT_TRUE(waitUntil([&] { return global().routeStatus(routeId) == UserRouteStatus::ROUTE_ACTIVE; }));
    ASSERT_TRUE(waitUntil([&] { return m_notifier.messages().contains(QStringLiteral("Status: Connected")); }));
    const int before = int(m_notifier.calls().size());
    // Long enough for the whole burst to come in while the first refresh waits, however busy the machine.
    ASSERT_EQ(m_daemon.control("delay get_route 1000"), "ok");

    CapturedStdout log;
    for (int i = 0; i < 30; ++i)
        m_daemon.pushEvent(routeId, "RECONNECTING");
    m_daemon.pushEvent(routeId, "PENDING_STOP");
    ASSERT_TRUE(waitUntil([&] { return int(m_notifier.calls().size()) == before + 2; }));
    // Long enough for the follow-up refresh to be answered and any further one to be sent.
    waitUntil([] { return false; }, std::chrono::milliseconds(2500));

    EXPECT_EQ(log.text().count(QStringLiteral("(get_route,")), 2);
    EXPECT_EQ(int(m_notifier.calls().size()), before + 2);
    EXPECT_TRUE(m_notifier.messages().contains(QStringLiteral("Status: Reconnecting...")));
    EXPECT_TRUE(m_notifier.messages().contains(QStringLiteral("Status: Disconnecting...")));
    EXPECT_EQ(global().routeStatus(routeId), UserRouteStatus::ROUTE_ACTIVE);
}

// An event whose route the daemon fails to send still brings its status to the route we hold: a
// route recorded as starting is not left pending while the daemon runs it.
TEST_F(RouteEventsTest, AnEventWhoseRouteCannotBeFetchedStillBringsItsStatus)
{
    bootSignedIn();
    const int routeId = m_daemon.startPrivacyRoute();
    ASSERT_TRUE(waitUntil([&] { return global().routeStatus(routeId) == UserRouteStatus::ROUTE_ACTIVE; }));
    VeltraneRoute starting = *global().routeTable().value(routeId);
    starting.status = UserRouteStatus::PENDING_START;
    global().storeRoute(routeId, starting);

    m_daemon.failNext("get_route", 1);
    m_daemon.pushEvent(routeId, "ROUTE_ACTIVE");
    EXPECT_TRUE(waitUntil([&] { return global().routeStatus(routeId) == UserRouteStatus::ROUTE_ACTIVE; }));
}

TEST_F(RouteEventsTest, ForgottenRouteIsRemovedAndStillNotified)
{
    bootSignedIn();
    const int routeId = m_daemon.startPrivacyRoute();
    ASSERT_TRUE(waitUntil([&] { return global().routeTable().value(routeId).has_value(); }));
    const int unknown = routeId + 1000;

    m_daemon.pushEvent(unknown, "ROUTE_INACTIVE");
    ASSERT_TRUE(waitUntil([&] { return m_notifier.messages().contains(QStringLiteral("Status: Disconnected")); }));
    EXPECT_FALSE(global().routeTable().value(unknown).has_value());
    EXPECT_TRUE(global().routeTable().value(routeId).has_value());
}

// Route ids are 64-bit from the event to the request: an id past 32 bits names its own route, not
// the one its low bits would.
TEST_F(RouteEventsTest, AnEventForARouteIdPast32BitsRefreshesThatRoute)
{
    bootSignedIn();
    const qint64 routeId = m_daemon.startPrivacyRoute();
    ASSERT_TRUE(waitUntil([&] { return global().routeTable().value(routeId).has_value(); }));
    const qint64 wide = (qint64(1) << 32) + routeId;

    CapturedStdout log;
    m_daemon.pushEvent(wide, "ROUTE_ACTIVE");
    ASSERT_TRUE(waitUntil([&] { return log.text().contains(QStringLiteral("route removed routeId=%1").arg(wide)); }))
        << log.text().toStdString();
    EXPECT_TRUE(log.text().contains(QStringLiteral(R"({"routeId":%1})").arg(wide)));
    EXPECT_FALSE(global().routeTable().value(wide).has_value());
    EXPECT_TRUE(global().routeTable().value(routeId).has_value());
}

// A daemon that names routes without end and never answers for them: the refreshes that wait stay
// few and so do the events waiting their turn, the oldest of them dropped; once the daemon has left
// the refreshes unanswered past the patience, they give way to the events that waited. Those it
// answers, even late, are each notified.
TEST_F(RouteEventsTest, RefreshesOfUnknownRoutesTheDaemonLeavesUnansweredStayFew)
{
    bootSignedIn();
    // Long enough for the whole burst to come in while the first refresh waits, however busy the machine.
    ASSERT_EQ(m_daemon.control("delay get_route 1000"), "ok");
    for (qint64 routeId = 9001; routeId <= 9003; ++routeId)
        m_daemon.pushEvent(routeId, "ROUTE_INACTIVE");
    // Counted by their text: a notification the test before raised as it ended may be shown meanwhile.
    const auto disconnected = [&] { return m_notifier.messages().count(QStringLiteral("Status: Disconnected")); };
    ASSERT_TRUE(waitUntil([&] { return disconnected() == 3; }));

    ASSERT_EQ(m_daemon.control("delay get_route 600000"), "ok");
    CapturedStdout log;
    constexpr int kWaiting = int(RouteRefreshes::kUnknownRoutesWaiting);
    constexpr int kQueued = int(RouteRefreshes::kUnknownRoutesQueued);
    constexpr int kEvents = 200;
    for (qint64 routeId = 1'000'000; routeId < 1'000'000 + kEvents; ++routeId)
        m_daemon.pushEvent(routeId, "RECONNECTING");
    ASSERT_TRUE(waitUntil([&] {
        return log.text().count(QStringLiteral("Dropped the event of route")) == kEvents - kWaiting - kQueued;
    }));
    EXPECT_EQ(log.text().count(QStringLiteral("(get_route,")), kWaiting);
    EXPECT_EQ(RPCClient::instance().waitingRequestCount(), kWaiting);

    waitUntil([] { return false; }, RouteRefreshes::kPatience);
    m_daemon.pushEvent(2'000'000, "RECONNECTING");
    ASSERT_TRUE(waitUntil([&] { return log.text().count(QStringLiteral("(get_route,")) == 2 * kWaiting; }));
    EXPECT_EQ(log.text().count(QStringLiteral("Gave up refreshing route")), kWaiting);
    EXPECT_EQ(RPCClient::instance().waitingRequestCount(), kWaiting);
    EXPECT_EQ(disconnected(), 3);
    EXPECT_FALSE(m_notifier.messages().contains(QStringLiteral("Status: Reconnecting...")));
}

// Many routes the table does not hold yet change at once, as when they are started elsewhere: a
// daemon that answers promptly has every one of them refreshed, none given up for being many.
TEST_F(RouteEventsTest, ManyRoutesTheTableDoesNotHoldYetAllReachIt)
{
    bootSignedIn();
    constexpr int kRoutes = 3 * RouteRefreshes::kUnknownRoutesWaiting;
    QList<qint64> routeIds;
    for (int i = 0; i < kRoutes; ++i)
        routeIds.append(m_daemon.startPrivacyRoute());
    ASSERT_TRUE(waitUntil([&] {
        return std::ranges::all_of(routeIds, [&](qint64 id) { return m_daemon.routeStatus(id) == "ROUTE_ACTIVE"; });
    }));

    EXPECT_TRUE(waitUntil([&] {
        return std::ranges::all_of(
            routeIds, [](qint64 id) { return global().routeStatus(id) == UserRouteStatus::ROUTE_ACTIVE; });
    }));
    // Their notifications are shown before the next test puts its own notifier on the path.
    waitUntil([] { return false; }, 2 * PushNotificationSingleton::kLongestGather);
    EXPECT_TRUE(waitUntil([] { return FakeNotifier::running() == 0; }));
}

TEST_F(RouteEventsTest, SignedOutClientFollowsRoutesWithoutNotifying)
{
    startDaemon();
    boot();
    ASSERT_TRUE(running());
    ASSERT_EQ(auth().status(), AuthStatus::loggedOut);

    const int routeId = m_daemon.startPrivacyRoute();
    ASSERT_TRUE(waitUntil([&] { return global().routeStatus(routeId) == UserRouteStatus::ROUTE_ACTIVE; }));
    EXPECT_TRUE(m_notifier.calls().isEmpty());
}

TEST_F(RouteEventsTest, EachEventPrunesOneInactiveRouteInTableOrder)
{
    startDaemon(DaemonState {"ada@veltrane.example", "umbralAccess"});
    const int first = m_daemon.startPrivacyRoute();
    const int second = m_daemon.startPrivacyRoute();
    const int active = m_daemon.startPrivacyRoute();
    ASSERT_TRUE(waitUntil([&] { return m_daemon.routeStatus(active) == "ROUTE_ACTIVE"; }));
    m_daemon.stopRoute(first);
    m_daemon.stopRoute(second);
    ASSERT_TRUE(waitUntil([&] {
        return m_daemon.routeStatus(first) == "ROUTE_INACTIVE" && m_daemon.routeStatus(second) == "ROUTE_INACTIVE";
    }));

    // A client started now loads all three, two of them inactive.
    boot();
    ASSERT_TRUE(running());
    ASSERT_TRUE(waitUntil([] { return global().routeTable().size() == 3; }));

    m_daemon.pushEvent(active, "ROUTE_ACTIVE");
    ASSERT_TRUE(waitUntil([&] { return !global().routeTable().value(first).has_value(); }));
    EXPECT_TRUE(global().routeTable().value(second).has_value());

    m_daemon.pushEvent(active, "ROUTE_ACTIVE");
    ASSERT_TRUE(waitUntil([&] { return !global().routeTable().value(second).has_value(); }));
    EXPECT_TRUE(global().routeTable().value(active).has_value());
}

} // namespace
