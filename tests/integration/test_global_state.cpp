/*
 * Checks what the client's route table reports when it is empty or holds one inactive route, and
 * when the router refuses to leave a screen. The inactive route is made by starting and stopping
 * it on the daemon before the client boots, so the client loads it already stopped. The tests then
 * read the shared global state and router directly.
 */
#include "sim_fixture.h"

namespace {

class GlobalStateTest : public SimFixture {
protected:
    void bootWithInactiveRoute()
    {
        startDaemon(DaemonState {"ada@veltrane.example", "umbralAccess"});
        m_routeId = m_daemon.startPrivacyRoute();
        m_daemon.stopRoute(m_routeId);
        // Stopping takes time, and booting earlier could load the route in another status.
        ASSERT_TRUE(waitUntil([&] { return m_daemon.routeStatus(m_routeId) == "ROUTE_INACTIVE"; }));
        boot();
        ASSERT_TRUE(running());
        ASSERT_TRUE(waitUntil([] { return global().routeTable().size() == 1; }));
    }

    // Stays -1 until bootWithInactiveRoute has run.
    int m_routeId = -1;
};

TEST_F(GlobalStateTest, EmptyTableHasNoActiveRoutesAndIsNotAllActive)
{
    startDaemon();
    boot();
    ASSERT_TRUE(running());
    EXPECT_TRUE(global().routeTable().isEmpty());
    // An empty table does not count as all active, although no route in it is inactive.
    EXPECT_FALSE(global().routeTable().areAllRoutesActive());
    EXPECT_EQ(global().routeTable().getTotalActiveRoutes(), 0);
    EXPECT_FALSE(global().routeTable().isAnyRouteActive());
    EXPECT_FALSE(global().routeTable().getPrivacyRoute().has_value());
    // An id that the table does not hold reads as inactive.
    EXPECT_EQ(global().routeStatus(7), UserRouteStatus::ROUTE_INACTIVE);
}

TEST_F(GlobalStateTest, InactivePrivacyRouteStillCountsAsThePrivacyRoute)
{
    bootWithInactiveRoute();
    ASSERT_TRUE(global().routeTable().getPrivacyRoute().has_value());
    EXPECT_EQ(global().routeTable().getPrivacyRoute()->id, m_routeId);
    EXPECT_FALSE(global().routeTable().isAnyRouteActive());
    EXPECT_FALSE(global().routeTable().areAllRoutesActive());
    EXPECT_FALSE(global().routeTable().isAnyServiceActive());
    EXPECT_TRUE(global().routeTable().getServiceRoutes().isEmpty());
}

TEST_F(GlobalStateTest, ModeWithItsRouteUpCannotBeLeftUnlessForced)
{
    bootWithInactiveRoute();
    ASSERT_EQ(router().currentRoute(), AppRoute::umbralAccess);
    try {
        // The route is inactive here, yet leaving is still refused.
        router().navigateTo(AppRoute::signin);
        FAIL() << "navigation was not refused";
    } catch (const NavigateError &error) {
        EXPECT_EQ(error.message, QStringLiteral("Please firstly disconnect"));
    }
    EXPECT_EQ(router().currentRoute(), AppRoute::umbralAccess);

    // The rule follows the mode: the same route under another mode does not hold this screen.
    global().setApplicationMode(ApplicationMode::shroudPlatform);
    EXPECT_NO_THROW(router().navigateTo(AppRoute::shroudPlatform));
    EXPECT_THROW(router().navigateTo(AppRoute::signin), NavigateError);
    // The second argument forces the same move that was just refused.
    router().navigateTo(AppRoute::signin, true);
    EXPECT_EQ(router().currentRoute(), AppRoute::signin);
}

} // namespace
