/*
 * Checks how RouteRefreshes tracks running refreshes and folds later status events into them. A
 * refresh begins with start(), join() leaves a newer status with it, and finish() ends it and
 * hands that status back. Routes the table holds are not limited, while those it lacks share a
 * fixed number of slots, behind which admit() queues events until takeStartable() hands one out.
 * The caller must then call start() itself. Times are passed in, so waiting is tested without
 * sleeping.
 */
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
    // No event joined this refresh, so there is no status to hand on; finishing a route that has
    // no refresh gives the same empty result.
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
    // The limit covers only the routes from 100 up; 1 and 2 are in the table and come on top of
    // it.
    EXPECT_EQ(refreshes.size(), kLimit + 2);

    // Two more unknown routes push out the two oldest, 100 and 101, and leave the size unchanged.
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
    // Dropping route 1 from the table makes kLimit + 1 unknown refreshes, and 200 adds one more,
    // so two must go: 1, the oldest, and then 102.
    refreshes.start(200, table);
    EXPECT_FALSE(refreshes.join(1, Status::ROUTE_ACTIVE));
    EXPECT_FALSE(refreshes.join(102, Status::ROUTE_ACTIVE));
    EXPECT_TRUE(refreshes.join(200, Status::ROUTE_ACTIVE));
}

// Past the limit, events of routes the table does not hold wait their turn instead of giving up a
// refresh the daemon may still answer: the newest status of each, in order of arrival, a bounded
// number of routes. Routes the table holds never wait.
TEST(RouteRefreshesTest, EventsOfUnknownRoutesPastTheLimitWaitTheirTurn)
{
    using Admission = RouteRefreshes::Admission;
    const RouteTable table = tableHolding({1});
    const auto now = RouteRefreshes::Clock::now();
    constexpr qsizetype kLimit = RouteRefreshes::kUnknownRoutesWaiting;
    RouteRefreshes refreshes;
    for (qint64 routeId = 100; routeId < 100 + kLimit; ++routeId) {
        ASSERT_EQ(refreshes.admit(routeId, Status::ROUTE_ACTIVE, table, now), Admission::start);
        refreshes.start(routeId, table, now);
    }
    EXPECT_EQ(refreshes.admit(200, Status::PENDING_START, table, now), Admission::queued);
    EXPECT_EQ(refreshes.admit(201, Status::PENDING_START, table, now), Admission::queued);
    // The event replaces the status queued for 200, which keeps its place ahead of 201.
    EXPECT_EQ(refreshes.admit(200, Status::ROUTE_ACTIVE, table, now), Admission::joined);
    EXPECT_EQ(refreshes.admit(1, Status::ROUTE_ACTIVE, table, now), Admission::start);
    EXPECT_EQ(refreshes.takeStartable(table, now), std::nullopt);

    refreshes.finish(100);
    ASSERT_EQ(refreshes.takeStartable(table, now), (UserRouteEventArgs {200, Status::ROUTE_ACTIVE}));
    refreshes.start(200, table, now);
    // Taking 200 removed it from the queue and start() filled the free slot, so 201 goes on
    // waiting.
    EXPECT_EQ(refreshes.takeStartable(table, now), std::nullopt);

    // A free slot goes to the events already waiting, not to a newcomer.
    refreshes.finish(101);
    EXPECT_EQ(refreshes.admit(400, Status::ROUTE_ACTIVE, table, now), Admission::queued);
    ASSERT_EQ(refreshes.takeStartable(table, now), (UserRouteEventArgs {201, Status::PENDING_START}));
    refreshes.start(201, table, now);

    // Beyond the bound, the events that waited longest are dropped.
    for (qint64 routeId = 300; routeId <= 300 + RouteRefreshes::kUnknownRoutesQueued; ++routeId)
        refreshes.admit(routeId, Status::ROUTE_ACTIVE, table, now);
    // 400 was still queued when kUnknownRoutesQueued + 1 further routes arrived, so 300 is among
    // those dropped and 301 now leads.
    EXPECT_EQ(refreshes.queuedCount(), RouteRefreshes::kUnknownRoutesQueued);
    refreshes.finish(102);
    EXPECT_EQ(refreshes.takeStartable(table, now), (UserRouteEventArgs {301, Status::ROUTE_ACTIVE}));
}

// A refresh the daemon leaves unanswered past the patience gives way to the events that wait.
TEST(RouteRefreshesTest, ARefreshUnansweredPastThePatienceGivesWay)
{
    const RouteTable table;
    const auto start = RouteRefreshes::Clock::now();
    RouteRefreshes refreshes;
    // Start times one millisecond apart make 100 the oldest and let exactly one refresh run out at
    // the time tested below.
    for (qint64 routeId = 100; routeId < 100 + RouteRefreshes::kUnknownRoutesWaiting; ++routeId)
        refreshes.start(routeId, table, start + std::chrono::milliseconds(routeId));
    refreshes.admit(200, Status::ROUTE_ACTIVE, table, start);

    // Route 100 started 100 ms after start, so its patience ends exactly here. One millisecond
    // earlier nothing gives way, and 101 still has one millisecond left.
    const auto later = start + RouteRefreshes::kPatience + std::chrono::milliseconds(100);
    EXPECT_EQ(refreshes.takeStartable(table, later - std::chrono::milliseconds(1)), std::nullopt);
    ASSERT_EQ(refreshes.takeStartable(table, later), (UserRouteEventArgs {200, Status::ROUTE_ACTIVE}));
    refreshes.start(200, table, later);
    EXPECT_FALSE(refreshes.join(100, Status::ROUTE_ACTIVE)) << "the oldest was given up";
    EXPECT_TRUE(refreshes.join(101, Status::ROUTE_ACTIVE));
    EXPECT_TRUE(refreshes.join(200, Status::ROUTE_ACTIVE));
}

TEST(RouteRefreshesTest, AReloadGivesUpTheEarlierRefreshesOfRoutesItDidNotBring)
{
    RouteTable table = tableHolding({1});
    RouteRefreshes refreshes;
    refreshes.start(1, table);
    refreshes.start(7, table);
    refreshes.start(8, table);
    // The mark separates the refreshes started before the reload from that of 9, which is kept
    // although the table lacks it.
    const quint64 beforeReload = refreshes.startedSoFar();
    refreshes.start(9, table);

    table.insertOrAssign(8, VeltraneRoute());
    // Only 7 is both older than the mark and absent from the table: 1 was there from the start and
    // 8 has just been added.
    refreshes.giveUpUnlisted(beforeReload, table);
    EXPECT_TRUE(refreshes.join(1, Status::ROUTE_ACTIVE));
    EXPECT_FALSE(refreshes.join(7, Status::ROUTE_ACTIVE));
    EXPECT_TRUE(refreshes.join(8, Status::ROUTE_ACTIVE));
    EXPECT_TRUE(refreshes.join(9, Status::ROUTE_ACTIVE)) << "asked after the reload was";
}

} // namespace
