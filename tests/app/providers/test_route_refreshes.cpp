#include "app/providers/route_refreshes.h"

#include <gtest/gtest.h>

namespace {

using Status = UserRouteStatus;

RouteTable tableHolding(std::initializer_list<qint64> routeIds)
{
    RouteTable table;
    for (qint64 routeId : routeIds) {
        VeltraneRoute route;
        route.id = routeId;
        table.insertOrAssign(routeId, route);
    }
    return table;
}

TEST(RouteRefreshesTest, EventsJoinTheWaitingRefreshOfTheirRouteAndTheNewestIsHandedOn)
{
    const RouteTable table = tableHolding({1});
    RouteRefreshes refreshes;
    EXPECT_FALSE(refreshes.join(1, Status::ROUTE_ACTIVE));
    refreshes.start(1, table);
    EXPECT_TRUE(refreshes.join(1, Status::RECONNECTING));
    EXPECT_TRUE(refreshes.join(1, Status::PENDING_STOP));
    EXPECT_FALSE(refreshes.join(2, Status::ROUTE_ACTIVE));
    EXPECT_EQ(refreshes.finish(1), Status::PENDING_STOP);
    EXPECT_FALSE(refreshes.join(1, Status::ROUTE_ACTIVE));

    refreshes.start(1, table);
    EXPECT_EQ(refreshes.finish(1), std::nullopt);
    EXPECT_EQ(refreshes.finish(1), std::nullopt);
}

TEST(RouteRefreshesTest, OnlyTheNewestRefreshesOfRoutesTheTableLacksWait)
{
    RouteTable table = tableHolding({1, 2});
    RouteRefreshes refreshes;
    constexpr qsizetype kLimit = RouteRefreshes::kUnknownRoutesWaiting;
    refreshes.start(1, table);
    for (qint64 routeId = 100; routeId < 100 + kLimit; ++routeId)
        refreshes.start(routeId, table);
    refreshes.start(2, table);
    EXPECT_EQ(refreshes.size(), kLimit + 2);

    refreshes.start(100 + kLimit, table);
    refreshes.start(101 + kLimit, table);
    EXPECT_EQ(refreshes.size(), kLimit + 2);
    EXPECT_FALSE(refreshes.join(100, Status::ROUTE_ACTIVE));
    EXPECT_FALSE(refreshes.join(101, Status::ROUTE_ACTIVE));
    for (qint64 routeId = 102; routeId < 102 + kLimit; ++routeId)
        EXPECT_TRUE(refreshes.join(routeId, Status::ROUTE_ACTIVE)) << routeId;
    EXPECT_TRUE(refreshes.join(1, Status::ROUTE_ACTIVE));
    EXPECT_TRUE(refreshes.join(2, Status::ROUTE_ACTIVE));

    // A route the table has dropped since its refresh started counts as unknown.
    table.remove(1);
    refreshes.start(200, table);
    EXPECT_FALSE(refreshes.join(1, Status::ROUTE_ACTIVE));
    EXPECT_FALSE(refreshes.join(102, Status::ROUTE_ACTIVE));
    EXPECT_TRUE(refreshes.join(200, Status::ROUTE_ACTIVE));
}

TEST(RouteRefreshesTest, AReloadGivesUpTheEarlierRefreshesOfRoutesItDidNotBring)
{
    RouteTable table = tableHolding({1});
    RouteRefreshes refreshes;
    refreshes.start(1, table);
    refreshes.start(7, table);
    refreshes.start(8, table);
    const quint64 beforeReload = refreshes.startedSoFar();
    refreshes.start(9, table);

    table.insertOrAssign(8, VeltraneRoute());
    refreshes.giveUpUnlisted(beforeReload, table);
    EXPECT_TRUE(refreshes.join(1, Status::ROUTE_ACTIVE));
    EXPECT_FALSE(refreshes.join(7, Status::ROUTE_ACTIVE));
    EXPECT_TRUE(refreshes.join(8, Status::ROUTE_ACTIVE));
    EXPECT_TRUE(refreshes.join(9, Status::ROUTE_ACTIVE)) << "asked after the reload was";
}

} // namespace
