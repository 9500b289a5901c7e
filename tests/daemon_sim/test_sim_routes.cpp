/*
 * Drives the simulated daemon through its request protocol and checks how routes are started,
 * stopped, restarted, limited, stored and brought back. A test starts the daemon, connects a
 * client, signs in where needed, then sends named requests and reads the JSON responses and the
 * status events that follow a route. SimRoutes holds the shared helpers; SimLinkLoss reuses them
 * for a parameterised test, and SimPlatformRoutes adds the storing and reading of route
 * definitions. Tests that restart the daemon stop it first, start it again on the same state path
 * and connect a new client.
 */
#include "sim_daemon_fixture.h"

#include <QFile>

#include <algorithm>
#include <set>

namespace {

using json = nlohmann::ordered_json;

// The helpers are protected, not private, because GoogleTest turns each test into a subclass of
// its fixture.
class SimRoutes : public SimDaemonTest {
protected:
    // Starts a daemon itself, so tests that bring one up again after stopDaemon() call
    // startDaemon() and connectClient() directly and rely on the stored sign-in.
    SimTestClient &signedInClient()
    {
        startDaemon(testScenario(), statePath());
        SimTestClient &client = connectClient();
        signIn(client);
        return client;
    }

    // at() throws when a member is absent, so this suits responses that carry an id, including
    // those that report -1 because nothing was started.
    static int routeIdOf(const json &response) { return response.at("data").at("routeId").get<int>(); }

    // Sends `count` starts at once and returns the responses in order.
    static std::vector<json> startMany(SimTestClient &client, std::size_t count)
    {
        // The request ids are kept in sending order and looked up afterwards, so responses[i]
        // belongs to the i-th start and no answer is awaited before the last request has been
        // sent.
        std::vector<std::string> sent;
        for (std::size_t i = 0; i < count; ++i)
            sent.push_back(client.send("do_route_start", privacyStart()));
        std::vector<json> responses;
        for (const std::string &reqId : sent)
            responses.push_back(client.response(reqId));
        return responses;
    }

    static const json &node(const std::string &city)
    {
        // Built once and kept until the program ends, so the returned references stay valid; a
        // plain local would leave them dangling.
        static const json scenario = Scenario::builtInJson();
        for (const json &entry : scenario.at("nodes")) {
            if (entry.at("node").at("location").at("city") == city)
                return entry.at("node");
        }
        // A city missing from the scenario ends the test with its name in the exception.
        throw std::invalid_argument(city);
    }

    // Builds the choice for one hop: the three criteria start as null and the one named by key is
    // filled in. hop("country", "Japan") gives country "Japan" with ip and continent null. A key
    // outside these three would be added as a fourth member.
    static json hop(const char *key, const std::string &value)
    {
        json choice = {{"country", nullptr}, {"ip", nullptr}, {"continent", nullptr}};
        choice[key] = value;
        return choice;
    }
};

TEST_F(SimRoutes, RouteGoesUpAndDownOnTimersAndIsForgottenOnceCleared)
{
    SimTestClient &client = signedInClient();
    const int routeId = routeIdOf(client.call("do_route_start", privacyStart()));
    ASSERT_TRUE(client.waitForStatus(routeId, "ROUTE_ACTIVE"));

    const json route = client.call("get_route", {{"routeId", routeId}}).at("data").at("route");
    // A set drops duplicates, so a size of five proves that no node serves in two slots of the
    // route.
    std::set<std::string> addresses;
    for (const char *slot : {"pu1", "pu2", "ps1", "ps2", "pr"})
        addresses.insert(route.at(slot).get<std::string>());
    EXPECT_EQ(addresses.size(), 5u);
    EXPECT_EQ(route.at("status"), "ROUTE_ACTIVE");
    EXPECT_EQ(route.at("mode"), "privacy");
    EXPECT_TRUE(route.at("service").is_null());
    // json is ordered_json here, which keeps members in the order received, so this checks the
    // order of the keys as well as their names.
    std::vector<std::string> keys;
    for (const auto &item : route.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string> {"id", "pu1", "pu2", "ps1", "ps2", "pr", "status", "service", "mode"}));

    EXPECT_EQ(client.call("do_route_stop", {{"routeId", routeId}}).at("data"), json::object());
    ASSERT_TRUE(client.waitForStatus(routeId, "ROUTE_INACTIVE"));
    // The whole history is compared, so an extra or missing status in between fails as well.
    EXPECT_EQ(client.statuses(routeId),
        (std::vector<std::string> {"PENDING_START", "ROUTE_ACTIVE", "PENDING_STOP", "ROUTE_INACTIVE"}));
    // A route that went down is still listed until clear_inactive_routes removes it; after that
    // get_route answers with a null route, not with an error.
    EXPECT_EQ(client.call("get_all_routes").at("data").at("routes").size(), 1u);

    client.call("clear_inactive_routes");
    EXPECT_TRUE(client.call("get_route", {{"routeId", routeId}}).at("data").at("route").is_null());
    EXPECT_EQ(client.call("get_all_routes").at("data").at("routes"), json::array());
}

TEST_F(SimRoutes, HonoursContinentCountryAndAddressChoices)
{
    SimTestClient &client = signedInClient();
    // pu2 and ps2 stay automatic. A country or continent leaves the daemon a choice, so either
    // matching node is accepted below, while an address ties pr to one node.
    json constraint = automatic();
    constraint["pu1"] = hop("country", "Germany");
    constraint["ps1"] = hop("continent", "South America");
    constraint["pr"] = hop("ip", node("Auckland").at("address").get<std::string>());
    const int routeId = routeIdOf(client.call("do_route_start", privacyStart(constraint)));
    const json route = client.call("get_route", {{"routeId", routeId}}).at("data").at("route");
    EXPECT_TRUE(route.at("pu1") == node("Frankfurt").at("address") || route.at("pu1") == node("Berlin").at("address"))
        << route.dump();
    EXPECT_TRUE(
        route.at("ps1") == node("Sao Paulo").at("address") || route.at("ps1") == node("Montevideo").at("address"))
        << route.dump();
    EXPECT_EQ(route.at("pr"), node("Auckland").at("address"));
}

TEST_F(SimRoutes, RefusesConstraintsNoNodeCanMeet)
{
    SimTestClient &client = signedInClient();
    const std::string tokyo = node("Tokyo").at("address").get<std::string>();
    // Each entry names just the hops that differ from the automatic constraint. In the second one
    // both hops ask for the same address, which breaks the rule that the nodes of a route are
    // distinct.
    const std::vector<std::pair<const char *, json>> impossible = {
        {"a Zurazavu in a country without one", json {{"pr", hop("country", "Japan")}}},
        {"two hops on one node", json {{"pu1", hop("ip", tokyo)}, {"pu2", hop("ip", tokyo)}}},
        {"an inactive node", json {{"pu1", hop("ip", node("Lagos").at("address").get<std::string>())}}},
        {"a continent without masters", json {{"ps1", hop("continent", "Antarctica")}}},
    };
    for (const auto &[name, choices] : impossible) {
        json constraint = automatic();
        // update() replaces the members named in choices and leaves the automatic values of the
        // other hops in place.
        constraint.update(choices);
        const json response = client.call("do_route_start", privacyStart(constraint));
        EXPECT_EQ(response.value("errorClass", ""), "platform") << name;
        EXPECT_EQ(response.at("data").value("platform_code", ""), "ERR_NOT_ENOUGH_NODES") << name;
    }
    // A refused start must leave no entry behind, so the list is still empty after the four
    // attempts.
    EXPECT_EQ(client.call("get_all_routes").at("data").at("routes"), json::array());
}

TEST_F(SimRoutes, StartsNeedASignedInUserAndAWellFormedRequest)
{
    startDaemon();
    SimTestClient &client = connectClient();
    // The request is the same kind that succeeds elsewhere, so the missing sign-in alone causes
    // this refusal.
    EXPECT_EQ(client.call("do_route_start", privacyStart()).at("data").value("platform_code", ""), "ERR_AUTH_REQUIRED");
    signIn(client);
    // Three malformed requests follow: a constraint without ps2, the mode "bridge", and a tunnel
    // without a service. They are reported as "generic", unlike a well-formed constraint that no
    // node can meet, which is "platform".
    json broken = automatic();
    broken.erase("ps2");
    for (const json &data : {privacyStart(broken), json {{"mode", "bridge"}}, json {{"mode", "tunnel"}}})
        EXPECT_EQ(client.call("do_route_start", data).value("errorClass", ""), "generic") << data.dump();
}

TEST_F(SimRoutes, TunnelsReachOnlineServices)
{
    SimTestClient &client = signedInClient();
    const json services = client.call("get_user_services_accesses").at("data").at("list");
    // Positions 0 and 2 depend on the scenario's list of services. The two assertions stop the
    // test if these entries are no longer an active and an inactive one.
    const json online = services.at(0);
    const json offline = services.at(2);
    ASSERT_TRUE(online.at("status").at("active").get<bool>());
    ASSERT_FALSE(offline.at("status").at("active").get<bool>());

    // The service is sent back whole, as it was received, and the route must later report an equal
    // object. A tunnel has no privacy hops, so pu1 is null.
    const int routeId = routeIdOf(client.call("do_route_start", {{"mode", "tunnel"}, {"service", online}}));
    const json route = client.call("get_route", {{"routeId", routeId}}).at("data").at("route");
    EXPECT_EQ(route.at("mode"), "tunnel");
    EXPECT_EQ(route.at("service"), online);
    EXPECT_TRUE(route.at("pu1").is_null());
    // An inactive service still gets a response with a route id, but the id is -1, so a caller has
    // to look at the id to know that nothing started.
    EXPECT_EQ(routeIdOf(client.call("do_route_start", {{"mode", "tunnel"}, {"service", offline}})), -1);
}

TEST_F(SimRoutes, StartsAPlatformRouteFromItsDefinitionAndRestartsIt)
{
    SimTestClient &client = signedInClient();
    const json definition = {{"Id", 3}, {"Protocols", json::array()}, {"veltraneRouteConstraint", automatic()},
        {"dataSource", "local_traffic_capture"}, {"filterName", nullptr}, {"dataSourceFilter", "tcp port 443"},
        {"Route", json::object()}, {"refreshPeriod", "Off"}, {"startOnBoot", false}};
    const int routeId
        = routeIdOf(client.call("do_set_user_route_from_config", {{"multiRouteConstraints", definition}}));
    ASSERT_TRUE(client.waitForStatus(routeId, "ROUTE_ACTIVE"));
    // restart_route calls its parameter routeID, while do_route_stop and get_route use routeId.
    // The route keeps its id, and its history goes from ROUTE_ACTIVE straight to PENDING_START,
    // with no stop statuses between.
    EXPECT_EQ(client.call("restart_route", {{"routeID", routeId}}).at("data"), json::object());
    ASSERT_TRUE(client.waitForStatus(routeId, "ROUTE_ACTIVE"));
    EXPECT_EQ(client.statuses(routeId),
        (std::vector<std::string> {"PENDING_START", "ROUTE_ACTIVE", "PENDING_START", "ROUTE_ACTIVE"}));

    // A data source the daemon does not have starts nothing.
    json elsewhere = definition;
    elsewhere["dataSource"] = "gone_source";
    EXPECT_EQ(routeIdOf(client.call("do_set_user_route_from_config", {{"multiRouteConstraints", elsewhere}})), -1);
    // The attempt with the unknown source adds no entry: the one route listed is the restarted
    // one.
    EXPECT_EQ(client.call("get_all_routes").at("data").at("routes").size(), 1u);
}

TEST_F(SimRoutes, UnknownRoutesAreAnEngineError)
{
    SimTestClient &client = signedInClient();
    // No route has been started, so 99 is unknown. Stop and restart answer with class "sdk" and
    // code 1010, while get_route further down answers normally with a null route.
    for (const auto &[procedure, key] :
        {std::pair {"do_route_stop", "routeId"}, std::pair {"restart_route", "routeID"}}) {
        const json response = client.call(procedure, {{key, 99}});
        EXPECT_EQ(response.value("errorClass", ""), "sdk") << procedure;
        EXPECT_EQ(response.at("data").value("code", 0), 1010) << procedure;
    }
    EXPECT_TRUE(client.call("get_route", {{"routeId", 99}}).at("data").at("route").is_null());
}

TEST_F(SimRoutes, ForgetsTheOldestRoutesThatWentDownBeyondItsBound)
{
    SimTestClient &client = signedInClient();
    // Six more than the bound, so exactly six routes have to go later; the i < 6 check at the end
    // depends on this number.
    const std::size_t started = RouteEngine::kMaxInactiveRoutes + 6;
    std::vector<int> ids;
    for (const json &response : startMany(client, started))
        ids.push_back(routeIdOf(response));
    // The stops are sent without reading their answers. The wait below counts ROUTE_INACTIVE
    // events instead, until there is one for each route started.
    for (const int id : ids)
        client.send("do_route_stop", {{"routeId", id}});
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<json> &lines = client.parsed();
        return std::size_t(std::count_if(lines.begin(), lines.end(), [](const json &line) {
            // The type is tested first so that data is read as a status holder in event lines
            // alone.
            return line.value("type", "") == "event" && line.at("data").value("status", "") == "ROUTE_INACTIVE";
        })) == started;
    }));
    // Going down does not trim the list by itself: it still holds the bound plus six here.
    EXPECT_EQ(client.call("get_all_routes").at("data").at("routes").size(), started);

    // The next start makes room: the six oldest routes that went down are gone, the rest kept.
    const int next = routeIdOf(client.call("do_route_start", privacyStart()));
    // What remains is a full bound of inactive routes plus the one just started.
    EXPECT_EQ(client.call("get_all_routes").at("data").at("routes").size(), RouteEngine::kMaxInactiveRoutes + 1);
    for (std::size_t i = 0; i < started; ++i) {
        const json route = client.call("get_route", {{"routeId", ids[i]}}).at("data").at("route");
        // ids follows the order in which the routes were started and asked to stop, so the lowest
        // indexes are the oldest: ids[5] must be gone and ids[6] still there.
        EXPECT_EQ(route.is_null(), i < 6) << ids[i];
    }
    EXPECT_FALSE(client.call("get_route", {{"routeId", next}}).at("data").at("route").is_null());
}

TEST_F(SimRoutes, RefusesStartsBeyondTheRoutesItRuns)
{
    SimTestClient &client = signedInClient();
    // One start more than the limit. As startMany() keeps the order, the refused one is the last
    // response; it is taken off before the ids are read.
    std::vector<json> responses = startMany(client, RouteEngine::kMaxRunningRoutes + 1);
    EXPECT_EQ(responses.back().value("errorClass", ""), "sdk");
    responses.pop_back();
    std::vector<int> ids;
    for (const json &response : responses)
        ids.push_back(routeIdOf(response));
    EXPECT_EQ(client.call("get_all_routes").at("data").at("routes").size(), RouteEngine::kMaxRunningRoutes);

    // The test waits until the stopped route is down before it starts another in its place. Asking
    // for an id above the last one also rules out -1.
    client.call("do_route_stop", {{"routeId", ids.front()}});
    ASSERT_TRUE(client.waitForStatus(ids.front(), "ROUTE_INACTIVE"));
    EXPECT_GT(routeIdOf(client.call("do_route_start", privacyStart())), ids.back());
}

TEST_F(SimRoutes, StartsSeldomWriteTheStateFileAndIdsStayNewAcrossARestart)
{
    SimTestClient &client = signedInClient();
    // A file that can't be opened reads as an empty array.
    const auto stateFile = [this] {
        QFile file(statePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    int last = routeIdOf(client.call("do_route_start", privacyStart()));
    // Taken after the first start, which may itself write. The twenty starts that follow must
    // leave the content byte for byte the same.
    const QByteArray written = stateFile();
    for (int i = 0; i < 20; ++i)
        last = routeIdOf(client.call("do_route_start", privacyStart()));
    EXPECT_EQ(stateFile(), written);

    stopDaemon();
    startDaemon(testScenario(), statePath());
    SimTestClient &later = connectClient();
    // The restarted daemon must continue above the last id handed out, although the twenty starts
    // before it left no mark in the file while they ran.
    EXPECT_GT(routeIdOf(later.call("do_route_start", privacyStart())), last);
}

// One combination of settings with the statuses expected after the link is lost. The list leaves
// out the two statuses of coming up and must not be empty, because the test waits for its last
// entry.
struct LinkLossCase {
    bool autoReconnect;
    bool killSwitch;
    std::vector<std::string> statuses;
};

class SimLinkLoss : public SimRoutes, public testing::WithParamInterface<LinkLossCase> { };

TEST_P(SimLinkLoss, GoesThroughTheStatusesTheSettingsAskFor)
{
    SimTestClient &client = signedInClient();
    SimTestClient &controlChannel = connectControl();
    client.call("do_set_connection_settings",
        {{"autoReconnect", GetParam().autoReconnect}, {"killSwitch", GetParam().killSwitch}});
    const int routeId = routeIdOf(client.call("do_route_start", privacyStart()));
    ASSERT_TRUE(client.waitForStatus(routeId, "ROUTE_ACTIVE"));
    EXPECT_EQ(control(controlChannel, "link-loss " + std::to_string(routeId)), "ok");
    ASSERT_TRUE(client.waitForStatus(routeId, GetParam().statuses.back()));
    auto seen = client.statuses(routeId);
    // Drops PENDING_START and ROUTE_ACTIVE, which come from before the loss. With {true, false}
    // the four statuses seen shrink to RECONNECTING and ROUTE_ACTIVE.
    seen.erase(seen.begin(), seen.begin() + 2);
    EXPECT_EQ(seen, GetParam().statuses);
    // The control channel answers in plain text, and an id that was never started gives an error
    // line instead of "ok".
    EXPECT_EQ(control(controlChannel, "link-loss 999"), "error no active route with that id");
}

// With autoReconnect the route comes back, and the kill switch changes just the status shown
// meanwhile. Without it the route ends as ROUTE_INACTIVE, even with the kill switch on.
INSTANTIATE_TEST_SUITE_P(Settings, SimLinkLoss,
    testing::Values(LinkLossCase {true, false, {"RECONNECTING", "ROUTE_ACTIVE"}},
        LinkLossCase {true, true, {"RECONNECTING_WITH_KILLSW", "ROUTE_ACTIVE"}},
        LinkLossCase {false, true, {"ROUTE_INACTIVE"}}));

TEST_F(SimRoutes, StoresPlatformRouteDefinitionsAcrossARestartOfTheProcess)
{
    SimTestClient &client = signedInClient();
    const json definition = {{"Id", 10}, {"Protocols", json::array({{{"name", "web"}, {"dport", {"443"}}}})},
        {"veltraneRouteConstraint", automatic()}, {"dataSource", "local_traffic_capture"}, {"filterName", "office"},
        {"dataSourceFilter", ""},
        {"Route",
            {{"id", 4}, {"pu1", nullptr}, {"pu2", nullptr}, {"ps1", nullptr}, {"ps2", nullptr}, {"pr", nullptr},
                {"status", "PENDING_START"}, {"service", nullptr}, {"mode", "privacy"}}},
        {"refreshPeriod", "Off"}, {"startOnBoot", true}};
    // The key is passed apart from the definition and need not match its Id: the same definition,
    // with Id 10, is stored under 3 and then under 10. Deleting key 3 leaves the other copy.
    const auto add = [&](int key) {
        return client.call("do_set_platform_route_constraint",
            {{"platformrouteConstraint", definition}, {"key", key}, {"command", "add"}});
    };
    EXPECT_EQ(add(3).at("data"), json::object());
    add(10);
    client.call(
        "do_set_platform_route_constraint", {{"platformrouteConstraint", nullptr}, {"key", 3}, {"command", "delete"}});
    client.call("save_application_mode", {{"applicationMode", "shroudPlatform"}});
    client.call("do_set_connection_settings", {{"autoReconnect", false}, {"killSwitch", true}});
    // The number 10 sent as key comes back as the member name "10", since names in a JSON object
    // are strings.
    const json expected = {{"platformRouteConstraint", {{"10", definition}}}};
    EXPECT_EQ(client.call("get_platform_route_constraint").at("data"), expected);

    stopDaemon();
    startDaemon(testScenario(), statePath());
    SimTestClient &later = connectClient();
    // The route marked start-on-boot came up with the daemon and is recorded in its definition.
    json restarted = later.call("get_platform_route_constraint").at("data");
    json &bootRoute = restarted.at("platformRouteConstraint").at("10").at("Route");
    EXPECT_EQ(bootRoute.at("status"), "PENDING_START");
    EXPECT_NE(bootRoute.at("id"), definition.at("Route").at("id"));
    // bootRoute refers into restarted, so putting the original Route back undoes the difference
    // checked above and lets one comparison cover the rest of the definition.
    bootRoute = definition.at("Route");
    EXPECT_EQ(restarted, expected);
    EXPECT_EQ(later.call("get_application_mode").at("data").at("applicationMode"), "shroudPlatform");
    EXPECT_EQ(
        later.call("get_connection_settings").at("data"), (json {{"autoReconnect", false}, {"killSwitch", true}}));
    // Nobody has signed in since the restart, so this answer and the start that follows show that
    // the sign-in was restored too.
    EXPECT_EQ(later.call("get_platform_user_info").at("data").at("name"), "Ada Lovelace");
    const int routeId = routeIdOf(later.call("do_route_start", privacyStart()));
    EXPECT_GT(routeId, 0);

    later.call("do_set_platform_route_constraint",
        {{"platformrouteConstraint", nullptr}, {"key", nullptr}, {"command", "deleteAll"}});
    EXPECT_EQ(
        later.call("get_platform_route_constraint").at("data"), (json {{"platformRouteConstraint", json::object()}}));
    // Refused as malformed: an add without a definition, a delete without a key, and a command
    // other than add, delete and deleteAll.
    for (const json &bad : {json {{"key", 1}, {"command", "add"}, {"platformrouteConstraint", nullptr}},
             json {{"key", nullptr}, {"command", "delete"}}, json {{"command", "replace"}}})
        EXPECT_EQ(later.call("do_set_platform_route_constraint", bad).value("errorClass", ""), "generic") << bad.dump();
}

// The stored platform routes belong to the signed-in user: once signed out, even a request to
// delete them all is refused, and they are still there at the next sign-in.
TEST_F(SimRoutes, PlatformRoutesAreTouchedOnlyWhileSignedIn)
{
    SimTestClient &client = signedInClient();
    const json definition = {{"Id", 1}, {"Protocols", json::array()}, {"veltraneRouteConstraint", automatic()},
        {"dataSource", "local_traffic_capture"}, {"filterName", "office"}, {"dataSourceFilter", ""},
        {"refreshPeriod", "Off"}, {"startOnBoot", false}};
    client.call(
        "do_set_platform_route_constraint", {{"platformrouteConstraint", definition}, {"key", 1}, {"command", "add"}});
    client.call("do_platform_user_logout");

    const json deleteAll = {{"platformrouteConstraint", nullptr}, {"key", nullptr}, {"command", "deleteAll"}};
    for (const auto &[procedure, data] : {std::pair {"do_set_platform_route_constraint", deleteAll},
             std::pair {"get_platform_route_constraint", json::object()}})
        EXPECT_EQ(client.call(procedure, data).at("data").value("platform_code", ""), "ERR_AUTH_REQUIRED") << procedure;

    signIn(client);
    EXPECT_EQ(client.call("get_platform_route_constraint").at("data").at("platformRouteConstraint").size(), 1u);
}

// Adds short forms of the platform route requests for tests that care about who owns the
// definitions and when they start.
class SimPlatformRoutes : public SimRoutes {
protected:
    // Id stays 1 whatever key the definition is stored under. Route begins as null and is filled
    // in by the daemon when it starts the route on boot.
    static json definition(bool startOnBoot)
    {
        return {{"Id", 1}, {"Protocols", json::array()}, {"veltraneRouteConstraint", automatic()},
            {"dataSource", "local_traffic_capture"}, {"filterName", startOnBoot ? "boot" : "manual"},
            {"dataSourceFilter", ""}, {"Route", nullptr}, {"refreshPeriod", "Off"}, {"startOnBoot", startOnBoot}};
    }

    // Returns the whole response, so a caller can also check that the add was refused.
    static json add(SimTestClient &client, int key, const json &stored)
    {
        return client.call("do_set_platform_route_constraint",
            {{"platformrouteConstraint", stored}, {"key", key}, {"command", "add"}});
    }

    // Returns the definitions by key, with the keys as text. It reaches directly for the success
    // members, so it suits a signed-in client; tests for a refusal call the procedure themselves.
    static json stored(SimTestClient &client)
    {
        return client.call("get_platform_route_constraint").at("data").at("platformRouteConstraint");
    }
};

TEST_F(SimPlatformRoutes, KeepsEachAccountsRoutesApartAndRefusesThemToNobody)
{
    SimTestClient &client = signedInClient();
    add(client, 1, definition(false));
    client.call("do_platform_user_logout");
    EXPECT_EQ(client.call("get_platform_route_constraint").value("errorClass", ""), "platform");
    EXPECT_EQ(add(client, 2, definition(false)).value("errorClass", ""), "platform");

    // The password does not complete this account's sign-in. The response carries an mfaId, which
    // the next request has to quote.
    const std::string mfaId
        = signIn(client, "grace@veltrane.example", "compile-it-1952").at("data").at("mfaId").get<std::string>();
    client.call("do_platform_user_response_mfa", {{"mfaId", mfaId}, {"mfaType", "totp"}, {"mfaResponse", "000000"}});
    EXPECT_EQ(stored(client), json::object());
    // Gives deleteAll something to remove for this account; the last check then shows that the
    // other account's route was not touched.
    add(client, 5, definition(true));
    client.call("do_set_platform_route_constraint",
        {{"platformrouteConstraint", nullptr}, {"key", nullptr}, {"command", "deleteAll"}});
    client.call("do_platform_user_logout");

    signIn(client);
    EXPECT_EQ(stored(client), (json {{"1", definition(false)}}));
}

TEST_F(SimPlatformRoutes, StartsTheRoutesMarkedStartOnBootWhenItComesUpWithItsState)
{
    SimTestClient &client = signedInClient();
    add(client, 1, definition(false));
    add(client, 2, definition(true));
    stopDaemon();

    startDaemon(testScenario(), statePath());
    SimTestClient &later = connectClient();
    const json routes = stored(later);
    EXPECT_TRUE(routes.at("1").at("Route").is_null());
    const json &route = routes.at("2").at("Route");
    // Ends the test here if no route was recorded, because at() on a null value would throw.
    ASSERT_TRUE(route.is_object()) << routes.dump();
    EXPECT_EQ(route.at("status"), "PENDING_START");
    EXPECT_EQ(route.at("mode"), "privacy");
    const json running = later.call("get_all_routes").at("data").at("routes");
    ASSERT_EQ(running.size(), 1u);
    // The id recorded in the definition must be that of the one running route, so the unmarked
    // definition started nothing.
    EXPECT_EQ(running.at(0).at("id"), route.at("id"));
    EXPECT_TRUE(later.waitForStatus(route.at("id").get<int>(), "ROUTE_ACTIVE"));
}

} // namespace
