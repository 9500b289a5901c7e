/*
 * Checks the platform constraint and the protocol rules in it, both read from and written to JSON.
 * Two options steer the route: decodeRoute when reading and encodeRoute when writing, and a
 * lossless round trip needs both. Without encodeRoute the period and the start flag are also
 * written as defaults. The cases derive their inputs from one stored object, and broken ones are
 * recognised by the key path in the error.
 */
#include "models/base_model.h"
#include "models/platform_route_constraint.h"

#include "models/json_fixtures.h"

#include <gtest/gtest.h>

namespace {

// The port list mixes a number and a text, the first node slot and "ps1" hold data while the
// others are empty, and the period and start flag differ from their defaults, so that a lost value
// shows.
const Json kStored = parse(R"({
    "Id": 12,
    "Protocols": [{"name": "web", "daddr": ["10.0.0.0/8"], "dport": [443, "8080"], "not daddr": ["10.0.0.1"]}],
    "veltraneRouteConstraint": {"pu1": {"country": "DE"}, "pu2": {}, "ps1": {"ip": "10.0.0.9"}, "ps2": {}, "pr": {}},
    "dataSource": "eth0", "filterName": "office", "dataSourceFilter": "tcp",
    "Route": {"id": 4, "status": "ROUTE_ACTIVE", "mode": "privacy"},
    "refreshPeriod": "Every 5 minutes", "startOnBoot": true
})");

TEST(VeltranePlatformProtocolConstraint, ReadsListElementsAsTexts)
{
    // Elements become texts whatever their scalar type: 443 gives "443" and true gives "true". A
    // null "saddr" counts as unset, unlike a null "daddr", which is refused below.
    const VeltranePlatformProtocolConstraint rule(
        parse(R"({"dport": [443, "8080"], "saddr": null, "sport": [1.5, true]})"));
    EXPECT_EQ(rule.dport, QStringList({"443", "8080"}));
    EXPECT_EQ(rule.saddr, std::nullopt);
    EXPECT_EQ(rule.sport, QStringList({"1.5", "true"}));
    EXPECT_EQ(rule.daddr, std::nullopt);
    EXPECT_EQ(rule.name, std::nullopt);
}

TEST(VeltranePlatformProtocolConstraint, WritesOnlyKeysThatAreSetAndNotEmpty)
{
    struct Row {
        const char *json;
        const char *written;
    };
    // An empty list or name is left out just like an absent one, so the difference is lost on
    // writing. The keys come out in a fixed order whatever the input's, and the number 80 is
    // written as the text "80".
    const Row rows[] = {
        {R"({"name": "", "daddr": [], "dport": [], "saddr": [], "sport": [], "not daddr": [], "not dport": []})", "{}"},
        {R"({})", "{}"},
        {R"({"not dport": ["22"], "dport": [80], "sport": ["1"], "name": "n", "not daddr": ["a"], "daddr": ["b"],
             "saddr": ["c"]})",
            R"({"name":"n","saddr":["c"],"sport":["1"],"daddr":["b"],"dport":["80"],"not daddr":["a"],"not dport":["22"]})"},
    };
    for (const Row &row : rows) {
        const VeltranePlatformProtocolConstraint rule(parse(row.json));
        EXPECT_EQ(rule.toJson().dump(), row.written) << row.json;
        EXPECT_EQ(rule.toString(), mapText(rule.toJson()));
    }
}

TEST(VeltranePlatformProtocolConstraint, RejectsMistypedValues)
{
    struct Row {
        const char *json;
        std::string key;
    };
    // A single address is not taken for a list of one. The two address keys "daddr" and "not
    // daddr" may be absent but not null.
    const Row rows[] = {
        {R"({"name": 5})", "name"},
        {R"({"saddr": "10.0.0.1"})", "saddr"},
        {R"({"daddr": null})", "daddr"},
        {R"({"not daddr": null})", "not daddr"},
        {R"({"not dport": {"a": 1}})", "not dport"},
    };
    for (const Row &row : rows) {
        try {
            VeltranePlatformProtocolConstraint rule(parse(row.json));
            ADD_FAILURE() << row.json;
        } catch (const RecordDecodingError &error) {
            EXPECT_EQ(error.key(), row.key) << error.what();
        }
    }
}

TEST(VeltranePlatformRouteConstraint, ReadsTheRouteOnlyWhenAsked)
{
    const VeltranePlatformRouteConstraint plain(kStored);
    EXPECT_EQ(plain.id, 12);
    EXPECT_EQ(plain.filterName, "office");
    EXPECT_EQ(plain.dataSource, "eth0");
    EXPECT_EQ(plain.dataSourceFilter, "tcp");
    EXPECT_EQ(plain.refreshPeriod, "Every 5 minutes");
    EXPECT_TRUE(plain.startOnBoot);
    ASSERT_EQ(plain.protocols.size(), 1);
    EXPECT_EQ(plain.protocols[0].notDaddr, QStringList({"10.0.0.1"}));
    // The master's slot is stored under "ps1", which holds this address.
    EXPECT_EQ(plain.veltraneRouteConstraint.slot(NodeRole::master).ip, "10.0.0.9");
    // The stored object does contain a route; without the option it is skipped, not reported.
    EXPECT_EQ(plain.route, std::nullopt);

    const VeltranePlatformRouteConstraint decoded(kStored, {.decodeRoute = true});
    ASSERT_TRUE(decoded.route);
    EXPECT_EQ(decoded.route->id, 4);
    // Even when a route is asked for, null and absent both mean there is none. An empty object is
    // different: it is read as a route and fails for its missing id.
    EXPECT_EQ(
        VeltranePlatformRouteConstraint(with(kStored, "Route", nullptr), {.decodeRoute = true}).route, std::nullopt);
    EXPECT_EQ(
        VeltranePlatformRouteConstraint(with(kStored, "Route", missing()), {.decodeRoute = true}).route, std::nullopt);
}

TEST(VeltranePlatformRouteConstraint, DefaultsThePeriodAndStartOnBoot)
{
    // Absent and null take the same defaults, while a value of the wrong type is an error, as the
    // rows for 5 and "yes" below show.
    for (const Json &absent : {missing(), Json(nullptr)}) {
        const VeltranePlatformRouteConstraint constraint(
            with(with(kStored, "refreshPeriod", absent), "startOnBoot", absent));
        EXPECT_EQ(constraint.refreshPeriod, "Off");
        EXPECT_FALSE(constraint.startOnBoot);
    }
}

TEST(VeltranePlatformRouteConstraint, WritesRouteDataOnlyWithEncoding)
{
    const VeltranePlatformRouteConstraint constraint(kStored, {.decodeRoute = true});

    const Json plain = constraint.toJson();
    std::vector<std::string> keys;
    // Json iterates in insertion order, so the comparison checks the written order and not just
    // which keys are there.
    for (const auto &item : plain.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys,
        (std::vector<std::string> {"Id", "Protocols", "veltraneRouteConstraint", "dataSource", "filterName",
            "dataSourceFilter", "Route", "refreshPeriod", "startOnBoot"}));
    // The plain form drops data: the constraint holds a route, "Every 5 minutes" and true, yet an
    // empty object, "Off" and false are written. Reading this form with decodeRoute would fail at
    // "Route.id", so it cannot serve as the stored form.
    EXPECT_EQ(plain["Route"], Json::object());
    EXPECT_EQ(plain["refreshPeriod"], "Off");
    EXPECT_EQ(plain["startOnBoot"], false);
    EXPECT_EQ(constraint.toString(), mapText(plain));

    const Json encoded = constraint.toJson({.encodeRoute = true});
    EXPECT_EQ(encoded["Route"], constraint.route->toJson());
    EXPECT_EQ(encoded["refreshPeriod"], "Every 5 minutes");
    EXPECT_EQ(encoded["startOnBoot"], true);

    // With encoding, a constraint without a route writes null, which the reader accepts as no
    // route, in contrast to the empty object of the plain form.
    VeltranePlatformRouteConstraint withoutRoute = constraint;
    withoutRoute.route.reset();
    EXPECT_TRUE(withoutRoute.toJson({.encodeRoute = true})["Route"].is_null());
}

TEST(VeltranePlatformRouteConstraint, RoundTripsThroughTheStoredForm)
{
    const VeltranePlatformRouteConstraint constraint(kStored, {.decodeRoute = true});
    const VeltranePlatformRouteConstraint readBack(constraint.toJson({.encodeRoute = true}), {.decodeRoute = true});
    EXPECT_EQ(readBack, constraint);
    // Comparing the written forms too would reveal a difference in a field that equality does not
    // look at.
    EXPECT_EQ(readBack.toJson({.encodeRoute = true}), constraint.toJson({.encodeRoute = true}));

    // A constraint built in code, with no route and nearly all members at their defaults, must
    // also be written in a form that its own reader accepts.
    VeltranePlatformRouteConstraint fresh;
    fresh.id = 1;
    fresh.dataSource = "eth0";
    EXPECT_EQ(VeltranePlatformRouteConstraint(fresh.toJson({.encodeRoute = true}), {.decodeRoute = true}), fresh);
}

TEST(VeltranePlatformRouteConstraint, RejectsBrokenConstraintsNamingTheKey)
{
    struct Row {
        Json json;
        std::string key;
    };
    // Paths combine dots and list positions counted from 0. In [{}, {"daddr": null}] the empty
    // rule is valid, so the error is at "Protocols[1].daddr"; an element that is no object is
    // named by its position alone. With all node slots gone, the first one looked up, "pu1", is
    // reported.
    const Row rows[] = {
        {with(kStored, "Id", missing()), "Id"},
        {with(kStored, "Id", "12"), "Id"},
        {with(kStored, "Protocols", missing()), "Protocols"},
        {with(kStored, "Protocols", Json::array({"tcp"})), "Protocols[0]"},
        {with(kStored, "Protocols", parse(R"([{}, {"daddr": null}])")), "Protocols[1].daddr"},
        {with(kStored, "veltraneRouteConstraint", Json::object()), "veltraneRouteConstraint.pu1"},
        {with(kStored, "dataSource", nullptr), "dataSource"},
        {with(kStored, "dataSourceFilter", missing()), "dataSourceFilter"},
        {with(kStored, "filterName", 3), "filterName"},
        {with(kStored, "refreshPeriod", 5), "refreshPeriod"},
        {with(kStored, "startOnBoot", "yes"), "startOnBoot"},
        {with(kStored, "Route", Json::object()), "Route.id"},
    };
    for (const Row &row : rows) {
        try {
            // The option is needed for the last row, since the empty route is looked into only
            // when decoding is on.
            VeltranePlatformRouteConstraint constraint(row.json, {.decodeRoute = true});
            ADD_FAILURE() << "read " << row.json.dump();
        } catch (const RecordDecodingError &error) {
            EXPECT_EQ(error.key(), row.key) << error.what();
        }
    }
}

// The member is called delete_ because delete is a C++ keyword; the underscore must not reach the
// text, which is "delete" in both forms.
TEST(SetPlatformConstraintCommand, TravelsByMemberName)
{
    EXPECT_EQ(toString(SetPlatformConstraintCommand::delete_), "delete");
    EXPECT_EQ(toString(SetPlatformConstraintCommand::deleteAll), "deleteAll");
    EXPECT_EQ(fromString<SetPlatformConstraintCommand>("add"), SetPlatformConstraintCommand::add);
    EXPECT_EQ(enumText("SetPlatformConstraintCommand", SetPlatformConstraintCommand::delete_),
        "SetPlatformConstraintCommand.delete");
}

} // namespace
