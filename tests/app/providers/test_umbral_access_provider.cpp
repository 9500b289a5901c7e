/*
 * Drives the process-wide access provider and reads its answers back, with routes placed in
 * GlobalProvider and options kept in VeltranePreferences. Because these objects outlive a single
 * test, the fixture opens a fresh preferences file and resets the providers before each one. The
 * node choice exists twice: a working copy, read through routeConstraint(), and a stored one, read
 * through getVeltraneRouteConstraint(). Several tests blank or spoil one copy to show when the
 * other is used. Status, hop addresses and node roles come from the live privacy route combined
 * with that choice.
 */
#include "app/providers/umbral_access_provider.h"

#include "app/providers/app_router_provider.h"
#include "app/providers/global_provider.h"
#include "app/providers/veltrane_preferences.h"
#include "shared/exceptions.h"
#include "support/run_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sets the address and leaves the country at its default, so an equality check against the result
// also fails if a country slipped in.
VeltraneNodeConstraint byIp(const char *ip)
{
    VeltraneNodeConstraint constraint;
    constraint.ip = QString::fromUtf8(ip);
    return constraint;
}

VeltraneNodeConstraint byCountry(const char *country)
{
    VeltraneNodeConstraint constraint;
    constraint.country = QString::fromUtf8(country);
    return constraint;
}

// A privacy route through the five addresses, in route order of the hops.
VeltraneRoute privacyRoute(
    UserRouteStatus status, QStringList addresses = {"1.0.0.1", "1.0.0.2", "1.0.0.3", "1.0.0.4", "1.0.0.5"})
{
    VeltraneRoute route;
    route.id = 7;
    route.status = status;
    route.mode = VeltraneMode::privacy;
    for (NodeRole role : kNodeRoles)
        route.address(role) = addresses[int(role)];
    return route;
}

class UmbralAccessStateTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The preferences are opened on this test's own file before the provider is reset, so the
        // reset cannot pick up options from the file of an earlier test.
        runTask(VeltranePreferences::init(m_preferences.filePath(QStringLiteral("preferences.ini"))));
        GlobalProvider::instance().reset();
        // While this flag is true, a stored privacy route lends no addresses to the hops. The
        // first test sets it to true, so it is put back here for the tests that follow.
        GlobalProvider::instance().setPlatformRouteStarted(false);
        access.reset();
        access.clearReadyState();
    }

    // The lookup answers with a node even for an address outside the lists, so the role tests need
    // no node list loaded first.
    VeltraneNode nodeAt(const QString &address) const { return access.getNodeByIP(address); }

    // GoogleTest builds a new fixture object for each test, so the directory is new each time and
    // is removed with the fixture.
    QTemporaryDir m_preferences;
    UmbralAccessProvider &access = UmbralAccessProvider::instance();
};

TEST_F(UmbralAccessStateTest, WithoutAPrivacyRouteTheRouteIsInactiveAndNoHopHasAnAddress)
{
    EXPECT_EQ(access.status(), UserRouteStatus::ROUTE_INACTIVE);
    for (NodeRole role : kNodeRoles)
        EXPECT_EQ(access.getConnectedNodeIP(role), std::nullopt);

    // A route that is reconnecting still counts as live, so its hops keep their addresses.
    GlobalProvider::instance().storeRoute(7, privacyRoute(UserRouteStatus::RECONNECTING));
    EXPECT_EQ(access.status(), UserRouteStatus::RECONNECTING);
    EXPECT_EQ(access.getConnectedNodeIP(NodeRole::slave), QStringLiteral("1.0.0.3"));
    EXPECT_EQ(access.getConnectedNodeIP(NodeRole::master), QStringLiteral("1.0.0.4"));

    // A privacy route the platform routes started is not this mode's.
    GlobalProvider::instance().setPlatformRouteStarted(true);
    // The route is still stored under id 7; the flag alone takes its addresses away from the hops.
    for (NodeRole role : kNodeRoles)
        EXPECT_EQ(access.getConnectedNodeIP(role), std::nullopt);
}

// The daemon keeps a stopped route until told to clear it: the hops it used are in use no longer,
// and a live route listed after it is the one that counts.
TEST_F(UmbralAccessStateTest, OnlyALivePrivacyRouteLendsItsNodesToTheHops)
{
    GlobalProvider::instance().storeRoute(7, privacyRoute(UserRouteStatus::ROUTE_INACTIVE));
    EXPECT_EQ(access.status(), UserRouteStatus::ROUTE_INACTIVE);
    for (NodeRole role : kNodeRoles)
        EXPECT_EQ(access.getConnectedNodeIP(role), std::nullopt);
    EXPECT_EQ(access.getNodeRole(nodeAt(QStringLiteral("1.0.0.4"))), std::nullopt);
    EXPECT_TRUE(access.nodeRoles().isEmpty());

    VeltraneRoute live
        = privacyRoute(UserRouteStatus::ROUTE_ACTIVE, {"2.0.0.1", "2.0.0.2", "2.0.0.3", "2.0.0.4", "2.0.0.5"});
    // The new id keeps the stopped route in the store beside the live one. A lookup that settled
    // for the first privacy route would find id 7 and report the route as inactive.
    live.id = 8;
    GlobalProvider::instance().storeRoute(8, live);
    EXPECT_EQ(access.status(), UserRouteStatus::ROUTE_ACTIVE);
    EXPECT_EQ(access.getConnectedNodeIP(NodeRole::holo), QStringLiteral("2.0.0.5"));
    EXPECT_EQ(access.getNodeRole(nodeAt(QStringLiteral("2.0.0.4"))), NodeRole::master);
    EXPECT_EQ(access.getNodeRole(nodeAt(QStringLiteral("1.0.0.4"))), std::nullopt);
}

TEST_F(UmbralAccessStateTest, AnAddressOutsideTheListsReadsAsAnUnknownNode)
{
    const VeltraneNode node = access.getNodeByIP(QStringLiteral("203.0.113.99"));
    EXPECT_EQ(node.address, QStringLiteral("203.0.113.99"));
    EXPECT_EQ(node.country, QStringLiteral("unknown"));
}

TEST_F(UmbralAccessStateTest, AutoRetryOffTurnsTheKillSwitchOffAndBothAreKept)
{
    // Three signals are expected: one for each of the two setters that switch on, and one for
    // switching auto retry off, although that call changes both options.
    QSignalSpy changed(&access, &UmbralAccessProvider::changed);
    access.setAutoRetry(true);
    access.setKillSwitch(true);
    EXPECT_TRUE(VeltranePreferences::getAutoReconnect());
    EXPECT_TRUE(VeltranePreferences::getKillSwitch());

    access.setAutoRetry(false);
    EXPECT_FALSE(access.autoReconnect());
    EXPECT_FALSE(access.killSwitch());
    EXPECT_FALSE(VeltranePreferences::getAutoReconnect());
    EXPECT_FALSE(VeltranePreferences::getKillSwitch());
    EXPECT_EQ(changed.count(), 3);

    // The options come back from the preferences each time the page opens.
    access.setAutoRetry(true);
    access.setKillSwitch(true);
    access.reset();
    access.clearReadyState();
    EXPECT_TRUE(access.autoReconnect());
    EXPECT_TRUE(access.killSwitch());
}

TEST_F(UmbralAccessStateTest, TheStoredChoiceGathersEveryChoiceUntilThePageOpensAgain)
{
    access.setNodeConstraint(NodeRole::pu1, byIp("198.51.100.10"));
    // Blanking the working copy between two choices is the point of the test: if the next choice
    // were built on the working copy, the pu1 address chosen before would be lost.
    access.setRouteConstraint(VeltraneRouteConstraint());
    access.setNodeConstraint(NodeRole::pu2, byCountry("Japan"));

    // Each choice brings the working copy level with the stored one.
    EXPECT_EQ(access.routeConstraint().pu1, byIp("198.51.100.10"));
    EXPECT_EQ(access.routeConstraint().pu2, byCountry("Japan"));
    const auto stored = access.getVeltraneRouteConstraint();
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, access.routeConstraint());
    // The Slave lives in slot "ps2" and the Master in "ps1".
    access.setNodeConstraint(NodeRole::slave, byCountry("Chile"));
    access.setNodeConstraint(NodeRole::master, byCountry("Kenya"));
    EXPECT_EQ(access.getVeltraneRouteConstraint()->ps2, byCountry("Chile"));
    EXPECT_EQ(access.getVeltraneRouteConstraint()->ps1, byCountry("Kenya"));

    // A new working copy is shown the stored choice, and a connect would start with it.
    access.setRouteConstraint(VeltraneRouteConstraint());
    // The working copy is blank at this point, so the address shown can come from the stored
    // choice alone.
    EXPECT_EQ(access.displayedNodeConstraint(NodeRole::pu1), byIp("198.51.100.10"));
    // The call returns the stored choice and also copies it into the working copy, which the next
    // check relies on.
    EXPECT_EQ(access.updateRouteConstraint(), access.getVeltraneRouteConstraint());
    EXPECT_EQ(access.routeConstraint().pu1, byIp("198.51.100.10"));

    access.clearReadyState();
    EXPECT_EQ(access.getVeltraneRouteConstraint(), std::nullopt);
    EXPECT_EQ(access.getDetailsFromVeltranePrefSync(NodeRole::pu1), std::nullopt);
}

// The router knows nothing of the page; the page's state follows the router.
TEST_F(UmbralAccessStateTest, EachEntryToThePageStartsItAfreshAndOtherScreensLeaveItAlone)
{
    auto &router = AppRouterProvider::instance();
    router.reset();
    // Written straight to the preferences, past the provider, so the provider still answers false
    // until entering the page makes it read them again.
    VeltranePreferences::setAutoReconnect(true);
    access.setNodeConstraint(NodeRole::pu1, byIp("198.51.100.10"));
    access.toggleCustomNodes();

    router.navigateTo(AppRoute::signin);
    EXPECT_TRUE(access.getVeltraneRouteConstraint());
    EXPECT_TRUE(access.showCustomNodes());
    EXPECT_FALSE(access.autoReconnect());

    router.navigateTo(AppRoute::umbralAccess);
    EXPECT_EQ(access.getVeltraneRouteConstraint(), std::nullopt);
    EXPECT_FALSE(access.showCustomNodes());
    EXPECT_TRUE(access.autoReconnect());
}

TEST_F(UmbralAccessStateTest, AnUnreadableStoredChoiceFailsItsReadersButNotTheDisplay)
{
    // The texts fail at different depths: valid JSON that is not an object, an object holding just
    // an empty pu1, and text that is not JSON.
    for (const char *text : {"[1, 2]", "{\"pu1\": {}}", "not json"}) {
        VeltranePreferences::setRouteConstraint(QString::fromUtf8(text));
        EXPECT_THROW(access.getVeltraneRouteConstraint(), DecodingError) << text;
        EXPECT_THROW(access.updateRouteConstraint(), DecodingError) << text;
        // The display falls back to an empty constraint instead of throwing.
        EXPECT_EQ(access.displayedNodeConstraint(NodeRole::pu1), VeltraneNodeConstraint()) << text;
    }
}

TEST_F(UmbralAccessStateTest, EachNodeTakesTheFirstRoleFoundForItsAddress)
{
    GlobalProvider::instance().storeRoute(7, privacyRoute(UserRouteStatus::ROUTE_ACTIVE));
    access.setNodeConstraint(NodeRole::pu1, byIp("1.0.0.4"));
    access.setNodeConstraint(NodeRole::holo, byIp("9.9.9.9"));
    access.setNodeConstraint(NodeRole::slave, byIp("1.0.0.1"));

    const std::pair<const char *, std::optional<NodeRole>> cases[] = {
        // Chosen Pu1 and the route's Master: the Pu1 choice is looked at first.
        {"1.0.0.4", NodeRole::pu1},
        // The route's Pu1 comes before the chosen Slave.
        {"1.0.0.1", NodeRole::pu1},
        {"1.0.0.2", NodeRole::pu2},
        {"1.0.0.3", NodeRole::slave},
        {"1.0.0.5", NodeRole::holo},
        {"9.9.9.9", NodeRole::holo},
        {"8.8.8.8", std::nullopt},
    };
    for (const auto &[address, role] : cases)
        EXPECT_EQ(access.getNodeRole(nodeAt(QString::fromUtf8(address))), role) << address;

    // Without a route only the choice counts.
    GlobalProvider::instance().reset();
    EXPECT_EQ(access.getNodeRole(nodeAt(QStringLiteral("1.0.0.1"))), NodeRole::slave);
    EXPECT_EQ(access.getNodeRole(nodeAt(QStringLiteral("1.0.0.2"))), std::nullopt);
}

TEST_F(UmbralAccessStateTest, FlagsFollowTheirOperations)
{
    // Created after SetUp, so the signals of the resets there are not counted.
    QSignalSpy changed(&access, &UmbralAccessProvider::changed);
    access.toggleCustomNodes();
    EXPECT_TRUE(access.showCustomNodes());
    access.setCanToggleMap(false);
    EXPECT_FALSE(access.canToggleMap());
    EXPECT_EQ(changed.count(), 2);

    access.setNodeConstraint(NodeRole::pu1, byIp("1.0.0.1"));
    access.reset();
    EXPECT_FALSE(access.showCustomNodes());
    EXPECT_EQ(access.routeConstraint(), VeltraneRouteConstraint());
    // Choosing a node and then resetting add one signal between them, from 2 to 3.
    EXPECT_EQ(changed.count(), 3);
    access.clearUmbralAccess();
    EXPECT_EQ(changed.count(), 4);

    // Switched on again because reset() had already cleared it; otherwise the check after
    // clearReadyState() would prove nothing.
    access.toggleCustomNodes();
    access.clearReadyState();
    EXPECT_FALSE(access.showCustomNodes());
    EXPECT_FALSE(access.dataReady());
}

} // namespace
