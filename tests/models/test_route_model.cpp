/*
 * Checks reading, writing and text rendering of a route, using one complete sample route and one
 * sample service. Most cases copy a sample, change or remove a single key using with() and
 * missing(), and decode the result. The tests fix two different policies: the mode falls back to
 * privacy when it is unusable, while a bad id, status, address or service throws a
 * RecordDecodingError that names the key.
 */
#include "models/base_model.h"
#include "models/route_model.h"

#include "models/json_fixtures.h"

#include <gtest/gtest.h>

namespace {

const Json kRoute = parse(R"({"id": 7, "status": "ROUTE_ACTIVE", "pu1": "10.0.0.1", "pu2": "10.0.0.2",
                              "ps1": "10.0.0.4", "ps2": "10.0.0.3", "pr": "10.0.0.5", "mode": "privacy"})");

// The "extra" key has no counterpart among the fields read. It is there to show that a service is
// written back with its unknown keys intact.
const Json kService = parse(R"({"_id": "s1", "nickname": "Wiki", "publicIP": "203.0.113.7", "localIP": "10.8.0.4",
                                "status": {"active": true}, "tenant": {"name": "Acme"}, "extra": [true]})");

TEST(VeltraneRoute, ReadsEveryFieldAndMapsRolesToFields)
{
    const VeltraneRoute route(kRoute);
    EXPECT_EQ(route.id, 7);
    EXPECT_EQ(route.status, UserRouteStatus::ROUTE_ACTIVE);
    EXPECT_EQ(route.mode, VeltraneMode::privacy);
    EXPECT_FALSE(route.service);
    EXPECT_EQ(route.address(NodeRole::pu1), "10.0.0.1");
    EXPECT_EQ(route.address(NodeRole::pu2), "10.0.0.2");
    EXPECT_EQ(route.address(NodeRole::slave), "10.0.0.3");
    EXPECT_EQ(route.address(NodeRole::master), "10.0.0.4");
    EXPECT_EQ(route.address(NodeRole::holo), "10.0.0.5");
    // 3000000000 is above 2147483647, the largest signed 32-bit value, so the id must be held in a
    // wider type.
    EXPECT_EQ(VeltraneRoute(with(kRoute, "id", 3000000000)).id, 3000000000);
}

TEST(VeltraneRoute, NewRouteHoldsTheDefaults)
{
    // A route that was not read from JSON has id -1 and PENDING_START, and its unset addresses and
    // service appear as nulls.
    EXPECT_EQ(VeltraneRoute().toJson().dump(),
        R"({"id":-1,"pu1":null,"pu2":null,"ps1":null,"ps2":null,"pr":null,"status":"PENDING_START",)"
        R"("service":null,"mode":"privacy"})");
}

TEST(VeltraneRoute, ReadsTheModeInAnyCaseAndUnknownModesAsPrivacy)
{
    struct Row {
        Json mode;
        VeltraneMode expected;
    };
    // Letter case does not matter for the mode, and a missing, null, unknown, empty or non-text
    // value gives privacy instead of an error.
    const Row rows[] = {
        {missing(), VeltraneMode::privacy},
        {nullptr, VeltraneMode::privacy},
        {"tunnel", VeltraneMode::tunnel},
        {"TUNNEL", VeltraneMode::tunnel},
        {"tUnNeL", VeltraneMode::tunnel},
        {"Privacy", VeltraneMode::privacy},
        {"bridge", VeltraneMode::privacy},
        {5, VeltraneMode::privacy},
        {"", VeltraneMode::privacy},
    };
    for (const Row &row : rows)
        EXPECT_EQ(VeltraneRoute(with(kRoute, "mode", row.mode)).mode, row.expected) << row.mode.dump();
}

TEST(VeltraneRoute, RejectsBrokenRoutesNamingTheKey)
{
    struct Row {
        Json json;
        std::string key;
    };
    // The id has to be a whole number that fits: the text "7", 7.5 and 18446744073709551615, which
    // is beyond a signed 64-bit integer, are refused. Unlike the mode, the status is
    // case-sensitive. A fault inside the service is reported under its full path,
    // "service.nickname".
    const Row rows[] = {
        {with(kRoute, "id", missing()), "id"},
        {with(kRoute, "id", "7"), "id"},
        {with(kRoute, "id", 7.5), "id"},
        {with(kRoute, "id", parse("18446744073709551615")), "id"},
        {with(kRoute, "status", missing()), "status"},
        {with(kRoute, "status", "route_active"), "status"},
        {with(kRoute, "status", 1), "status"},
        {with(kRoute, "ps2", 3), "ps2"},
        {with(kRoute, "service", "s1"), "service"},
        {with(kRoute, "service", with(kService, "nickname", missing())), "service.nickname"},
    };
    for (const Row &row : rows) {
        try {
            VeltraneRoute route(row.json);
            ADD_FAILURE() << "read " << row.json.dump();
        } catch (const RecordDecodingError &error) {
            EXPECT_EQ(error.key(), row.key) << error.what();
        }
    }
}

TEST(VeltraneRoute, RoundTripsWithItsServiceUnchanged)
{
    // This route has no address keys at all, and its mode is spelt "Tunnel" to show below that
    // writing normalises it to "tunnel".
    const Json tunnel
        = with(with(parse(R"({"id": 3, "status": "PENDING_STOP"})"), "service", kService), "mode", "Tunnel");
    for (const Json &json : {kRoute, tunnel, with(kRoute, "pu2", missing())}) {
        const VeltraneRoute route(json);
        // The comparison is between two decoded routes, not with the input text, because writing
        // adds nulls for absent keys and lowercases the mode.
        const VeltraneRoute readBack(route.toJson());
        EXPECT_EQ(readBack, route) << json.dump();
        EXPECT_EQ(readBack.toJson(), route.toJson());
    }
    const VeltraneRoute route(tunnel);
    // The service must come back as the same text, including key order and the unknown "extra"
    // key.
    EXPECT_EQ(route.toJson()["service"].dump(), kService.dump());
    EXPECT_EQ(route.toJson()["mode"], "tunnel");
    // An explicit null service reads the same as an absent one.
    EXPECT_EQ(VeltraneRoute(parse(R"({"id": 1, "status": "ROUTE_INACTIVE", "service": null})")).service, std::nullopt);
}

TEST(VeltraneRoute, TextFormIsTheMapTextOfItsJson)
{
    VeltraneRoute route;
    route.id = 4;
    route.pr = "10.0.0.5";
    EXPECT_EQ(route.toString(),
        "{id: 4, pu1: null, pu2: null, ps1: null, ps2: null, pr: 10.0.0.5, status: PENDING_START, service: null, "
        "mode: privacy}");
    // enumText puts the type name before the value, unlike the bare "privacy" in the route's text
    // form.
    EXPECT_EQ(enumText("VeltraneMode", VeltraneMode::tunnel), "VeltraneMode.tunnel");
}

} // namespace
