/*
 * Checks the questions RouteTable answers about its routes, and that it keeps them in the order
 * they were first stored. Small builders make routes of each kind, told apart by mode, service and
 * exit node, and tableOf() stores them as listed. That order decides which privacy route is
 * chosen, which route of a service wins and which inactive route is removed first. Several answers
 * depend on a route being present rather than on its status.
 */
#include "app/providers/route_table.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using Status = UserRouteStatus;

// The id also serves as the nickname; the remaining fields are the same for each service.
VeltraneTenantAccess serviceNamed(const char *id)
{
    return VeltraneTenantAccess(nlohmann::ordered_json {{"_id", id}, {"nickname", id}, {"publicIP", "203.0.113.7"},
        {"localIP", "http://10.20.0.12/"}, {"status", {{"active", true}}}, {"tenant", {{"name", "Bletchley"}}}});
}

// An exit node in pr with no service makes a privacy route; the mode keeps its default.
VeltraneRoute privacyRoute(qint64 id, Status status)
{
    VeltraneRoute route;
    route.id = id;
    route.status = status;
    route.pr = QStringLiteral("198.51.100.9");
    return route;
}

VeltraneRoute serviceRoute(qint64 id, Status status, const char *serviceId)
{
    VeltraneRoute route;
    route.id = id;
    route.status = status;
    route.mode = VeltraneMode::tunnel;
    route.service = serviceNamed(serviceId);
    return route;
}

// A tunnel the daemon reports before it names the service.
VeltraneRoute bareTunnel(qint64 id, Status status)
{
    VeltraneRoute route;
    route.id = id;
    route.status = status;
    route.mode = VeltraneMode::tunnel;
    return route;
}

// A service route that also names an exit node: neither a service route nor a privacy route.
VeltraneRoute mixedRoute(qint64 id, Status status)
{
    VeltraneRoute route = serviceRoute(id, status, "mixed");
    route.pr = QStringLiteral("198.51.100.9");
    return route;
}

// The ids need not ascend; the order of the list becomes the order of the table. Repeating an id
// would overwrite the earlier route in its place.
RouteTable tableOf(std::initializer_list<VeltraneRoute> routes)
{
    RouteTable table;
    for (const VeltraneRoute &route : routes)
        table.insertOrAssign(route.id, route);
    return table;
}

// One table with the answer expected from each query. An empty identifier means that the query
// returns no route. anyServiceActive is true for a stopped service route too, and
// anyRouteFullyActive is compared with isanyShroudPlatformRouteActive(), for which a route that is
// merely reconnecting does not count.
struct QueryCase {
    const char *name;
    RouteTable table;
    bool anyRouteActive;
    bool anyServiceActive;
    bool anyRouteFullyActive;
    bool allRoutesActive;
    int totalActive;
    std::optional<qint64> privacyRouteId;
    std::optional<qint64> livePrivacyRouteId;
    // Service identifier to route identifier.
    QMap<QString, qint64> serviceRoutes;
};

TEST(RouteTableTest, AnswersEveryQueryFromTheStoredRoutes)
{
    // The statuses used here other than ROUTE_INACTIVE count towards totalActive: with 9 inactive,
    // 4 stopping and 3 active the total is 2 and allRoutesActive is false. The live privacy route
    // is then 4, since a stopping route is still live and 4 comes before 3. For an empty table
    // allRoutesActive is false as well.
    const QueryCase cases[] = {
        {"empty", {}, false, false, false, false, 0, {}, {}, {}},
        {"an inactive privacy route still counts as the privacy route, though not a live one",
            tableOf({privacyRoute(1, Status::ROUTE_INACTIVE)}), false, false, false, false, 0, 1, {}, {}},
        {"a route being started is active but not fully",
            tableOf({privacyRoute(1, Status::PENDING_START), serviceRoute(2, Status::ROUTE_ACTIVE, "s1")}), true, true,
            true, true, 2, 1, 1, {{"s1", 2}}},
        {"a reconnecting route is active", tableOf({privacyRoute(1, Status::RECONNECTING)}), true, false, false, true,
            1, 1, 1, {}},
        {"an inactive service route is still a service",
            tableOf({serviceRoute(1, Status::ROUTE_INACTIVE, "s1"), privacyRoute(2, Status::ROUTE_ACTIVE)}), true, true,
            true, false, 1, 2, 2, {{"s1", 1}}},
        {"a tunnel without its service is a service route but maps to none",
            tableOf({bareTunnel(1, Status::ROUTE_INACTIVE)}), false, true, false, false, 0, {}, {}, {}},
        {"a route with both a service and an exit node is neither kind", tableOf({mixedRoute(1, Status::ROUTE_ACTIVE)}),
            true, false, true, true, 1, {}, {}, {}},
        {"a live privacy route wins over a stopped one listed before it",
            tableOf({privacyRoute(9, Status::ROUTE_INACTIVE), privacyRoute(3, Status::ROUTE_ACTIVE)}), true, false,
            true, false, 1, 3, 3, {}},
        {"among live privacy routes the first in table order wins",
            tableOf({privacyRoute(9, Status::ROUTE_INACTIVE), privacyRoute(4, Status::PENDING_STOP),
                privacyRoute(3, Status::ROUTE_ACTIVE)}),
            true, false, true, false, 2, 4, 4, {}},
        {"among stopped privacy routes the first in table order wins",
            tableOf({privacyRoute(9, Status::ROUTE_INACTIVE), privacyRoute(3, Status::ROUTE_INACTIVE)}), false, false,
            false, false, 0, 9, {}, {}},
        {"a later route of the same service replaces the earlier",
            tableOf({serviceRoute(5, Status::ROUTE_ACTIVE, "s1"), serviceRoute(2, Status::PENDING_STOP, "s1"),
                serviceRoute(7, Status::ROUTE_ACTIVE, "s2")}),
            true, true, true, true, 3, {}, {}, {{"s1", 2}, {"s2", 7}}},
    };
    for (const QueryCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.table.isAnyRouteActive(), c.anyRouteActive);
        EXPECT_EQ(c.table.isAnyServiceActive(), c.anyServiceActive);
        EXPECT_EQ(c.table.isanyShroudPlatformRouteActive(), c.anyRouteFullyActive);
        EXPECT_EQ(c.table.areAllRoutesActive(), c.allRoutesActive);
        EXPECT_EQ(c.table.getTotalActiveRoutes(), c.totalActive);
        const std::optional<VeltraneRoute> privacy = c.table.getPrivacyRoute();
        EXPECT_EQ(privacy ? std::optional<qint64>(privacy->id) : std::nullopt, c.privacyRouteId);
        const std::optional<VeltraneRoute> live = c.table.getLivePrivacyRoute();
        EXPECT_EQ(live ? std::optional<qint64>(live->id) : std::nullopt, c.livePrivacyRouteId);
        // Copying into a QMap, which sorts by service id, leaves the order of getServiceRoutes()
        // out of the comparison.
        QMap<QString, qint64> services;
        for (const auto &[serviceId, route] : c.table.getServiceRoutes().asKeyValueRange())
            services.insert(serviceId, route.id);
        EXPECT_EQ(services, c.serviceRoutes);
    }
}

// A privacy route counts only on the screen that matches the mode, while a service route counts on
// the services screen even in the umbralAccess mode. Both routes below are inactive, so being
// stored is enough to be up.
TEST(RouteTableTest, TellsWhetherLeavingAModeScreenLeavesItsRoutesUp)
{
    using Mode = ApplicationMode;
    const RouteTable privacy = tableOf({privacyRoute(1, Status::ROUTE_INACTIVE)});
    const RouteTable service = tableOf({serviceRoute(1, Status::ROUTE_INACTIVE, "s1")});
    // The cases refer to the two tables above rather than copying them, so both must outlive the
    // array.
    const struct {
        const char *name;
        const RouteTable &table;
        AppRoute screen;
        Mode mode;
        bool up;
    } cases[] = {
        {"own privacy route", privacy, AppRoute::umbralAccess, Mode::umbralAccess, true},
        {"the privacy route of the platform", privacy, AppRoute::umbralAccess, Mode::shroudPlatform, false},
        {"own platform route", privacy, AppRoute::shroudPlatform, Mode::shroudPlatform, true},
        {"the privacy route of personal access", privacy, AppRoute::shroudPlatform, Mode::umbralAccess, false},
        {"a service route in any mode", service, AppRoute::umbralServices, Mode::umbralAccess, true},
        {"no service route", privacy, AppRoute::umbralServices, Mode::umbralServices, false},
        {"a service route seen from personal access", service, AppRoute::umbralAccess, Mode::umbralAccess, false},
        {"the loading screen", privacy, AppRoute::loading, Mode::umbralAccess, false},
        {"the sign-in screen", service, AppRoute::signin, Mode::umbralServices, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.table.routesUpIn(c.screen, c.mode), c.up);
    }
}

TEST(RouteTableTest, PrunesOneInactiveRoutePerCallInTableOrder)
{
    // Stored as 4, 8, 2: the first call removes 8 and not the lower id 2, since the order of
    // storing decides.
    RouteTable table = tableOf({privacyRoute(4, Status::ROUTE_ACTIVE), serviceRoute(8, Status::ROUTE_INACTIVE, "s1"),
        privacyRoute(2, Status::ROUTE_INACTIVE)});
    // Reads the table afresh on each call, because it is captured by reference.
    const auto idsInOrder = [&table] {
        std::vector<qint64> ids;
        for (const auto &[routeId, route] : table)
            ids.push_back(routeId);
        return ids;
    };
    table.removeFirstInactive();
    EXPECT_EQ(idsInOrder(), (std::vector<qint64> {4, 2}));
    table.removeFirstInactive();
    EXPECT_EQ(idsInOrder(), (std::vector<qint64> {4}));
    // Only the active route 4 is left, so this call changes nothing.
    table.removeFirstInactive();
    EXPECT_EQ(idsInOrder(), (std::vector<qint64> {4}));

    // A route stored again keeps its place, so "first" stays the order of first storing.
    table.insertOrAssign(6, privacyRoute(6, Status::ROUTE_INACTIVE));
    table.insertOrAssign(4, privacyRoute(4, Status::ROUTE_INACTIVE));
    // Both privacy routes are stopped now and 4 still stands before 6. Had storing it again moved
    // it to the end, 6 would be returned here and removed next.
    EXPECT_EQ(table.getPrivacyRoute()->id, 4);
    table.removeFirstInactive();
    EXPECT_EQ(idsInOrder(), (std::vector<qint64> {6}));
}

} // namespace
