/*
 * Checks that a key stays busy while its claim lives, unless clear() drops it first, and how often
 * BusyOperations calls the callback it was built with.
 */
#include "app/providers/busy_operations.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(BusyOperations, AKeyIsBusyFromItsClaimToItsEndAndRefusesASecondClaim)
{
    int notified = 0;
    BusyOperations busy([&notified] { ++notified; });
    {
        auto connect = busy.claim(QStringLiteral("connect"));
        ASSERT_TRUE(connect);
        EXPECT_TRUE(busy.isBusy(QStringLiteral("connect")));
        EXPECT_FALSE(busy.claim(QStringLiteral("connect")));
        auto other = busy.claim(QStringLiteral("route 2"));
        EXPECT_TRUE(other);
        // Two claims were granted and one refused; the refused one adds no call.
        EXPECT_EQ(notified, 2);
        // Moving the claim with its operation keeps the key busy.
        std::optional<BusyOperations::Claim> moved(std::move(*connect));
        connect.reset();
        EXPECT_TRUE(busy.isBusy(QStringLiteral("connect")));
    }
    EXPECT_FALSE(busy.isAnyBusy());
    // The claims held by moved and other ended with the block, which takes the count from 2 to 4;
    // resetting the emptied connect added nothing.
    EXPECT_EQ(notified, 4);
}

TEST(BusyOperations, ClaimsFromBeforeAClearFreeNothingClaimedAfter)
{
    int notified = 0;
    BusyOperations busy([&notified] { ++notified; });
    auto before = busy.claim(QStringLiteral("connect"));
    busy.clear();
    EXPECT_FALSE(busy.isBusy(QStringLiteral("connect")));
    auto after = busy.claim(QStringLiteral("connect"));
    ASSERT_TRUE(after);
    before.reset();
    EXPECT_TRUE(busy.isBusy(QStringLiteral("connect")));
    // Just the two claims count: clear() and the end of the outdated claim call nothing.
    EXPECT_EQ(notified, 2);
}

} // namespace
