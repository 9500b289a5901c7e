/*
 * Checks both directions of the procedure calls: the payload that each request object sends, and
 * the record that parseRPCResponse builds from an answer. The procedure name decides which record
 * reads the data, so the same JSON may be valid for one procedure and refused for another. One
 * table covers the responses in enum order and doubles as a check that no procedure lacks a
 * record. The later tests cover the edges: optional results, entries rejected one by one, the
 * bound on node lists, lifetimes of listed records and the key paths of errors.
 */
#include "models/base_model.h"
#include "procedures/rpc_procedure_requests.h"
#include "procedures/rpc_procedure_responses.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Json = nlohmann::ordered_json;

// The loops below turn 0 to 34 into RPCProcedureName values, so this has to match the number of
// enumerators, which must be numbered without gaps.
constexpr int kProcedureCount = 35;

// The nested "extra" object is not a decoded field. It lets the tests see whether a service keeps
// its original JSON.
const Json kService = Json::parse(R"({"_id": "s1", "nickname": "Wiki", "publicIP": "203.0.113.7",
    "localIP": "10.8.0.4", "status": {"active": true}, "tenant": {"name": "Acme"}, "extra": {"kept": [1]}})");

// Builds a constraint with its optional parts filled: a refresh period, start on boot and a route.
// Tests that need one that was never started reset the route on their own copy.
VeltranePlatformRouteConstraint platformConstraint()
{
    // The port is given as the number 443 and the first four slots as empty objects; when written,
    // the port becomes the text "443" and the slots get explicit nulls.
    VeltranePlatformRouteConstraint constraint(Json::parse(R"({"Id": 2, "Protocols": [{"dport": [443]}],
        "veltraneRouteConstraint": {"pu1": {}, "pu2": {}, "ps1": {}, "ps2": {}, "pr": {"ip": "10.0.0.5"}},
        "dataSource": "eth0", "dataSourceFilter": "tcp", "refreshPeriod": "Every minute", "startOnBoot": true,
        "Route": {"id": 9, "status": "ROUTE_ACTIVE"}})"),
        {.decodeRoute = true});
    return constraint;
}

// Payloads are compared as text, so key order, explicit nulls and the exact spelling of keys are
// part of what is checked.
TEST(ProcedureRequests, SendTheirProcedureAndPayload)
{
    VeltraneRouteConstraint masterPinned;
    // Pinning by role has to surface as "ps1" in the start request below.
    masterPinned.slot(NodeRole::master).ip = "10.0.0.4";
    const std::string automatic = R"({"country":null,"ip":null,"continent":null})";
    // This is what starting from a stored configuration sends: Route is an empty object,
    // refreshPeriod is "Off" and startOnBoot is false, although the constraint holds a route,
    // "Every minute" and true.
    const std::string platformPlain = R"({"Id":2,"Protocols":[{"dport":["443"]}],"veltraneRouteConstraint":{"pu1":)"
        + automatic + R"(,"pu2":)" + automatic + R"(,"ps1":)" + automatic + R"(,"ps2":)" + automatic
        + R"(,"pr":{"country":null,"ip":"10.0.0.5","continent":null}},"dataSource":"eth0","filterName":null,)"
          R"("dataSourceFilter":"tcp","Route":{},"refreshPeriod":"Off","startOnBoot":false})";
    // The form used for storing carries the route. It is produced by the same toJson call that the
    // request is expected to make, so its row checks the wrapping and the chosen option, not the
    // inner text.
    const std::string platformStored = platformConstraint().toJson({.encodeRoute = true}).dump();

    struct Row {
        // Requests are held through the common interface, so name() and toJson() are reached by
        // virtual calls, as a sender that does not know the concrete type would do.
        std::shared_ptr<IProcedureRequest> request;
        RPCProcedureName procedure;
        std::string payload;
    };
    // Some spellings differ between procedures and have to stay so: get and stop send "routeId",
    // restart sends "routeID". A start request built from a constraint has mode privacy, and one
    // built from a service has mode tunnel. The command delete_ has an underscore because delete
    // is a C++ keyword, but it is sent as "delete". An absent constraint or key is sent as null.
    const Row rows[] = {
        {std::make_shared<PServiceInfoRequest>(), RPCProcedureName::get_service_info, "{}"},
        {std::make_shared<PGetNodeListRequest>(VeltraneNodeCompat::zurazavu), RPCProcedureName::get_nodes_list,
            R"({"type":"zurazavu"})"},
        {std::make_shared<PSetConnSettingsRequest>(VeltraneSDKConnSettings(true, false)),
            RPCProcedureName::do_set_connection_settings, R"({"autoReconnect":true,"killSwitch":false})"},
        {std::make_shared<PGetSDKConfigRequest>(), RPCProcedureName::get_sdk_config, "{}"},
        {std::make_shared<PSetSDKConfigRequest>(SDKConfig {SDKLogLevel::Debug, 7000}),
            RPCProcedureName::do_set_sdk_config, R"({"logLevel":"Debug","sdkNodePort":7000})"},
        {std::make_shared<PGetAllRoutesRequest>(), RPCProcedureName::get_all_routes, "{}"},
        {std::make_shared<PGetRouteRequest>(7), RPCProcedureName::get_route, R"({"routeId":7})"},
        {std::make_shared<PStopRouteRequest>(8), RPCProcedureName::do_route_stop, R"({"routeId":8})"},
        {std::make_shared<PGetRouteRequest>(3000000000), RPCProcedureName::get_route, R"({"routeId":3000000000})"},
        {std::make_shared<PRestartRouteRequest>(9), RPCProcedureName::restart_route, R"({"routeID":9})"},
        {std::make_shared<PStartRouteRequest>(masterPinned), RPCProcedureName::do_route_start,
            R"({"mode":"privacy","routeConstraint":{"pu1":)" + automatic + R"(,"pu2":)" + automatic
                + R"(,"ps1":{"country":null,"ip":"10.0.0.4","continent":null},"ps2":)" + automatic + R"(,"pr":)"
                + automatic + "}}"},
        {std::make_shared<PStartRouteRequest>(VeltraneTenantAccess(kService)), RPCProcedureName::do_route_start,
            R"({"mode":"tunnel","service":)" + kService.dump() + "}"},
        {std::make_shared<PGetLogRequest>(), RPCProcedureName::get_log, "{}"},
        {std::make_shared<PRestartServiceRequest>(), RPCProcedureName::do_restart_service, "{}"},
        {std::make_shared<PGetDataSourceRequest>(), RPCProcedureName::get_data_source, "{}"},
        {std::make_shared<PStartUserRouteInfoFromConfigRequest>(platformConstraint()),
            RPCProcedureName::do_set_user_route_from_config, R"({"multiRouteConstraints":)" + platformPlain + "}"},
        {std::make_shared<PGetPlatformRoutesRequest>(), RPCProcedureName::get_platform_route_constraint, "{}"},
        {std::make_shared<PSetPlatformRoutesRequest>(SetPlatformConstraintCommand::add, platformConstraint(), 2),
            RPCProcedureName::do_set_platform_route_constraint,
            R"({"platformrouteConstraint":)" + platformStored + R"(,"key":2,"command":"add"})"},
        {std::make_shared<PSetPlatformRoutesRequest>(SetPlatformConstraintCommand::delete_, std::nullopt, 3),
            RPCProcedureName::do_set_platform_route_constraint,
            R"({"platformrouteConstraint":null,"key":3,"command":"delete"})"},
        {std::make_shared<PSetPlatformRoutesRequest>(
             SetPlatformConstraintCommand::deleteAll, std::nullopt, std::nullopt),
            RPCProcedureName::do_set_platform_route_constraint,
            R"({"platformrouteConstraint":null,"key":null,"command":"deleteAll"})"},
        {std::make_shared<PClearInactiveRoutesRequest>(), RPCProcedureName::clear_inactive_routes, "{}"},
        {std::make_shared<PSaveApplicationModeRequest>(ApplicationMode::umbralServices),
            RPCProcedureName::save_application_mode, R"({"applicationMode":"umbralServices"})"},
        {std::make_shared<PGetApplicationModeRequest>(), RPCProcedureName::get_application_mode, "{}"},
        {std::make_shared<PGetLatestVersionRequest>(), RPCProcedureName::get_latest_version, "{}"},
        {std::make_shared<PUserLoginRequest>("ada@example.org", "pa\"ss"), RPCProcedureName::do_platform_user_login,
            R"({"email":"ada@example.org","password":"pa\"ss"})"},
        {std::make_shared<PUserResponseMFARequest>("m1", "123456"), RPCProcedureName::do_platform_user_response_mfa,
            R"({"mfaId":"m1","mfaType":"totp","mfaResponse":"123456"})"},
        {std::make_shared<PUserLogoutRequest>(), RPCProcedureName::do_platform_user_logout, "{}"},
        {std::make_shared<PUserLoginWithSSORequest>("ada@example.org"), RPCProcedureName::do_platform_user_sso_login,
            R"({"email":"ada@example.org"})"},
        {std::make_shared<PUserSSOGetTokenRequest>("sso-1"), RPCProcedureName::do_platform_user_sso_get_token,
            R"({"sessionID":"sso-1"})"},
        {std::make_shared<PUserInfoRequest>(), RPCProcedureName::get_platform_user_info, "{}"},
        {std::make_shared<PUserAccessesRequest>(), RPCProcedureName::get_user_services_accesses, "{}"},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(row.request->name(), row.procedure) << row.payload;
        // The procedure name is printed on failure, because many rows share the payload "{}" and
        // could not be told apart by it.
        EXPECT_EQ(row.request->toJson().dump(), row.payload) << toString(row.procedure);
    }
}

// For each procedure, data its record reads and the record's own rendering of it.
struct ResponseRow {
    RPCProcedureName procedure;
    // May hold more than the record reads, such as the "x" in the first row.
    const char *data;
    // Serves twice: as the expected output, and as input that has to give the same output again.
    const char *rendered;
};

// Keep the rows in the enum's declaration order, because the test uses the row index as the
// procedure. The rendering may differ from the data: defaults are filled in, a null startResponse
// becomes false, tokens are replaced, and a killSwitch given as the text "true" counts as false.
// List entries such as 5 and true are turned into text, and procedures with no result render "{}"
// even if data came along, as do_route_stop does with its routeId.
const ResponseRow kResponses[] = {
    {RPCProcedureName::get_service_info, R"({"ciCommitSHA": "abc123", "x": 1})",
        R"({"preBootError":null,"ciCommitSHA":"abc123"})"},
    {RPCProcedureName::get_nodes_list,
        R"({"list": [{"_id": "n", "masterCompatible": false, "status": {"active": true}, "address": "10.0.0.1",
                   "location": {"country": "DE", "continent": "EU", "lat": 1.5, "lng": 2}, "more": null}]})",
        R"({"list":[{"_id":"n","masterCompatible":false,"status":{"active":true},"address":"10.0.0.1","location":{"country":"DE","continent":"EU","lat":1.5,"lng":2},"more":null}]})"},
    {RPCProcedureName::get_nodes_country, R"({"list": ["DE", 5]})", R"({"list":["DE","5"]})"},
    {RPCProcedureName::get_connection_settings, R"({"killSwitch": "true", "autoReconnect": true})",
        R"({"autoReconnect":true,"killSwitch":false})"},
    {RPCProcedureName::do_set_connection_settings, "{}", "{}"},
    {RPCProcedureName::get_sdk_config, R"({"logLevel": "Trace"})", R"({"logLevel":"Trace","sdkNodePort":null})"},
    {RPCProcedureName::do_set_sdk_config, "{}", "{}"},
    {RPCProcedureName::get_all_routes, R"({"routes": [{"id": 1, "status": "ROUTE_ACTIVE", "mode": "TUNNEL"}]})",
        R"({"routes":[{"id":1,"pu1":null,"pu2":null,"ps1":null,"ps2":null,"pr":null,"status":"ROUTE_ACTIVE","service":null,"mode":"tunnel"}]})"},
    {RPCProcedureName::get_route, R"({"route": null})", R"({"route":null})"},
    {RPCProcedureName::do_route_start, R"({"routeId": -1})", R"({"routeId":-1})"},
    {RPCProcedureName::do_route_stop, R"({"routeId": 4})", "{}"},
    {RPCProcedureName::get_log, R"({"content": "log", "platform": "linux"})",
        R"({"content":"log","platform":"linux"})"},
    {RPCProcedureName::do_restart_service, "{}", "{}"},
    {RPCProcedureName::get_data_source, R"({"list": ["eth0", true]})", R"({"list":["eth0","true"]})"},
    {RPCProcedureName::do_keystead_mode_start, R"({"startResponse": true})", R"({"startResponse":true})"},
    {RPCProcedureName::do_keystead_mode_start_with_dataSources, R"({"startResponse": null})",
        R"({"startResponse":false})"},
    {RPCProcedureName::do_keystead_mode_stop, "{}", R"({"keysteadStopResponse":false})"},
    {RPCProcedureName::do_enable_log, "{}", "{}"},
    {RPCProcedureName::do_set_user_route_from_config, R"({"routeId": 12})", R"({"routeId":12})"},
    {RPCProcedureName::get_platform_route_constraint, R"({"platformRouteConstraint": null})",
        R"({"platformRouteConstraint":{}})"},
    {RPCProcedureName::do_set_platform_route_constraint, "{}", "{}"},
    {RPCProcedureName::clear_inactive_routes, "{}", "{}"},
    {RPCProcedureName::restart_route, "{}", "{}"},
    {RPCProcedureName::save_application_mode, "{}", "{}"},
    {RPCProcedureName::get_application_mode, "{}", R"({"applicationMode":"umbralAccess"})"},
    {RPCProcedureName::get_latest_version, R"({"tag": "2.1.0", "url": "https://example.org/2.1.0"})",
        R"({"tag":"2.1.0","url":"https://example.org/2.1.0","platform":"","note":"","id":"","status":""})"},
    {RPCProcedureName::do_platform_user_login, R"({"value": "secret-token"})",
        R"({"value":"token_is_redacted_when_sent_to_app","mfaId":null,"mfaTypes":[]})"},
    {RPCProcedureName::do_platform_user_response_mfa, R"({"mfaId": "m", "mfaTypes": ["totp"]})",
        R"({"value":null,"mfaId":"m","mfaTypes":["totp"]})"},
    {RPCProcedureName::do_platform_user_logout, "{}", "{}"},
    {RPCProcedureName::do_platform_user_sso_login, R"({"ssoSessionId": "s", "type": "saml", "redirectUri": "r"})",
        R"({"ssoSessionId":"s","type":"saml","redirectUri":"r"})"},
    {RPCProcedureName::do_platform_user_sso_get_token, "{}", "{}"},
    {RPCProcedureName::get_platform_user_info,
        R"({"_id": "u", "name": "Ada", "email": "e", "plan": "Pro", "cancels": "never", "seat": 3})",
        R"({"_id":"u","name":"Ada","email":"e","plan":"Pro","cancels":"never","seat":3})"},
    {RPCProcedureName::get_platform_latest_version, R"({"tag": "2.1.0"})",
        R"({"tag":"2.1.0","url":"","platform":"","note":"","id":"","status":""})"},
    {RPCProcedureName::get_user_services_accesses, R"({"list": []})", R"({"list":[]})"},
    {RPCProcedureName::do_platform_user_signup, "{}", "{}"},
};

TEST(ProcedureResponses, EveryProcedureHasARecordThatRendersWhatItRead)
{
    // Has to come before the loop, which indexes the table up to kProcedureCount and would run
    // past its end if a row were missing.
    ASSERT_EQ(std::size(kResponses), std::size_t(kProcedureCount));
    for (int index = 0; index < kProcedureCount; ++index) {
        const ResponseRow &row = kResponses[index];
        // Stops at the first row out of place, since the rows after it would be compared with the
        // wrong procedure too.
        ASSERT_EQ(row.procedure, RPCProcedureName(index)) << "rows follow the declaration order";
        const auto response = parseRPCResponse(row.procedure, Json::parse(row.data));
        EXPECT_EQ(response->toJson().dump(), row.rendered) << toString(row.procedure);
        // The response also keeps the data as received, with the unknown keys that the record's
        // own rendering leaves out.
        EXPECT_EQ(response->data, Json::parse(row.data)) << toString(row.procedure);
        // Rendering has to be stable: reading the rendered form gives the same text again. This
        // holds for a login too, where the replacement text is read as a token and then replaced
        // by itself.
        const auto again = parseRPCResponse(row.procedure, response->toJson());
        EXPECT_EQ(again->toJson().dump(), row.rendered) << "read back " << toString(row.procedure);
    }
}

TEST(ProcedureResponses, TheProcedureChoosesTheRecordNotTheData)
{
    // One answer is given to two procedures: for a start it yields the route id 5, for a stop it
    // is accepted and ignored.
    const Json startAnswer = Json::parse(R"({"routeId": 5})");
    EXPECT_EQ(
        parseRPCResponseAs<PStartRouteResponse>(RPCProcedureName::do_route_start, startAnswer)->result.routeId, 5);
    EXPECT_EQ(parseRPCResponse(RPCProcedureName::do_route_stop, startAnswer)->toJson(), Json::object());
    // The route id is above the signed 32-bit range and must not be cut down on the way.
    EXPECT_EQ(parseRPCResponseAs<PStartRouteResponse>(
                  RPCProcedureName::do_route_start, Json::parse(R"({"routeId": 3000000000})"))
                  ->result.routeId,
        3000000000);
    // The inner object has routeId but neither id nor status, so it does not pass for a route.
    EXPECT_THROW(parseRPCResponse(RPCProcedureName::get_route, Json::parse(R"({"route": {"routeId": 5}})")),
        RecordDecodingError);

    const Json token = Json::parse(R"({"value": "secret-token"})");
    EXPECT_EQ(parseRPCResponseAs<PUserLoginResponse>(RPCProcedureName::do_platform_user_login, token)->result.value,
        QStringLiteral("secret-token"));
    // The token object is a valid login answer but has none of the keys that user info requires.
    EXPECT_THROW(parseRPCResponse(RPCProcedureName::get_platform_user_info, token), RecordDecodingError);

    const Json texts = Json::parse(R"({"list": ["DE"]})");
    EXPECT_NO_THROW(parseRPCResponse(RPCProcedureName::get_data_source, texts));
    // As a node list, the entry "DE" would have to be an object, so the data that get_data_source
    // accepts fails here.
    EXPECT_THROW(parseRPCResponse(RPCProcedureName::get_nodes_list, texts), RecordDecodingError);
    // The data fits the procedure but the caller asks for another record type. That is a mistake
    // in the calling code, and it is reported as std::logic_error instead of a decoding error.
    EXPECT_THROW(parseRPCResponseAs<PGetNodeListResponse>(RPCProcedureName::get_data_source, texts), std::logic_error);
}

TEST(ProcedureResponses, ReadsTheEdgesOfEachResult)
{
    // An absent route reads as no route, and so does a null one in the table above.
    EXPECT_EQ(parseRPCResponseAs<PGetRouteResponse>(RPCProcedureName::get_route, Json::object())->result, std::nullopt);
    EXPECT_EQ(parseRPCResponseAs<PGetRouteResponse>(
                  RPCProcedureName::get_route, Json::parse(R"({"route": {"id": 3, "status": "PENDING_STOP"}})"))
                  ->result->id,
        3);

    VeltranePlatformRouteConstraint neverStarted = platformConstraint();
    // Clears the route so that the map below mixes constraints with and without one.
    neverStarted.route.reset();
    // The keys are route numbers written as JSON text. They are given as "10", "3" and
    // "3000000000", which is not their numeric order.
    const auto routes = parseRPCResponseAs<PGetPlatformRoutesResponse>(RPCProcedureName::get_platform_route_constraint,
        Json {{"platformRouteConstraint",
            {{"10", platformConstraint().toJson({.encodeRoute = true})},
                {"3", neverStarted.toJson({.encodeRoute = true})},
                {"3000000000", neverStarted.toJson({.encodeRoute = true})}}}});
    // Keys come out sorted as numbers. Sorted as text, "10" would stand before "3".
    EXPECT_EQ(routes->result.keys(), (QList<qint64> {3, 10, 3000000000}));
    // A constraint without a route has to come back without one, not with a route of default
    // values.
    EXPECT_EQ(routes->result[3], neverStarted);
    ASSERT_TRUE(routes->result[10].route);
    EXPECT_EQ(routes->result[10].route->id, 9);
    // Stored constraints keep their refresh period, in contrast to the "Off" sent when a route is
    // started from one.
    EXPECT_EQ(routes->result[10].refreshPeriod, "Every minute");

    // An entry that cannot be read is left out with its reason; the good ones beside it still arrive.
    for (const char *badKey : {"x", "-", "3.0", " 3", "3a", "99999999999999999999"}) {
        // A key has to be a whole decimal number with nothing around it: " 3" and "3a" have extra
        // characters, "3.0" is no integer, and 99999999999999999999 exceeds 9223372036854775807,
        // the largest qint64. The entry "4" stands beside it to show that it still arrives.
        const auto read
            = parseRPCResponseAs<PGetPlatformRoutesResponse>(RPCProcedureName::get_platform_route_constraint,
                Json {{"platformRouteConstraint",
                    {{badKey, platformConstraint().toJson({.encodeRoute = true})},
                        {"4", neverStarted.toJson({.encodeRoute = true})}}}});
        EXPECT_EQ(read->result.keys(), QList<qint64> {4}) << badKey;
        // Ends the test if nothing was rejected, because the next line reads the first element.
        ASSERT_EQ(read->rejected.size(), 1u) << badKey;
        // The bad key is appended as it stands, so "3.0" gives "platformRouteConstraint.3.0",
        // where the second dot belongs to the key.
        EXPECT_EQ(read->rejected[0].key(), "platformRouteConstraint." + std::string(badKey));
    }
    // Both entries are broken, one by a missing Protocols and one by a protocol that is the number
    // 1. The call still returns a response instead of throwing.
    const auto damaged = parseRPCResponseAs<PGetPlatformRoutesResponse>(RPCProcedureName::get_platform_route_constraint,
        Json::parse(R"({"platformRouteConstraint": {"1": {"Id": 1}, "2": {"Id": 2, "Protocols": [1]}}})"));
    EXPECT_TRUE(damaged->result.isEmpty());
    ASSERT_EQ(damaged->rejected.size(), 2u);
    // Reasons are kept in the order of the entries, each with the full path down to the faulty
    // value.
    EXPECT_EQ(damaged->rejected[0].key(), "platformRouteConstraint.1.Protocols");
    EXPECT_EQ(damaged->rejected[1].key(), "platformRouteConstraint.2.Protocols[0]");

    struct ModeRow {
        const char *data;
        // Empty means that decoding has to throw.
        std::optional<ApplicationMode> mode;
    };
    // A missing or null mode gives the default umbralAccess, but a value that is present must
    // match exactly. "ShroudPlatform" fails on its capital letter, whereas a route's mode ignores
    // case and falls back.
    const ModeRow modes[] = {
        {"{}", ApplicationMode::umbralAccess},
        {R"({"applicationMode": null})", ApplicationMode::umbralAccess},
        {R"({"applicationMode": "shroudPlatform"})", ApplicationMode::shroudPlatform},
        {R"({"applicationMode": "ShroudPlatform"})", std::nullopt},
        {R"({"applicationMode": 2})", std::nullopt},
    };
    for (const ModeRow &row : modes) {
        if (row.mode) {
            EXPECT_EQ(parseRPCResponseAs<PGetApplicationModeResponse>(
                          RPCProcedureName::get_application_mode, Json::parse(row.data))
                          ->result,
                *row.mode)
                << row.data;
        } else {
            // A throw also keeps an unknown mode from being taken for the default.
            EXPECT_THROW(
                parseRPCResponse(RPCProcedureName::get_application_mode, Json::parse(row.data)), RecordDecodingError)
                << row.data;
        }
    }
}

// Guards against records that merely point into the JSON owned by the response: copies have to
// stay complete after the response and the first list are gone.
TEST(ProcedureResponses, ListedRecordsKeepTheirObjectsAfterTheResponseIsGone)
{
    const Json node = Json::parse(R"({"_id": "n1", "masterCompatible": false, "status": {"active": true},
        "location": {"country": "DE", "continent": "Europe", "lat": 1, "lng": 2}, "address": "10.0.0.1", "x": [1]})");
    // A second node that differs in its address shows that each record keeps its own object and
    // not the first or last one of the list.
    Json other = node;
    other["address"] = "10.0.0.2";
    const Json nodes {{"list", {node, other}}};
    // The response is a temporary that ends with this statement, so the listed nodes outlive it
    // from here on.
    QList<VeltraneNode> listed
        = parseRPCResponseAs<PGetNodeListResponse>(RPCProcedureName::get_nodes_list, nodes)->result;
    QList<VeltraneTenantAccess> services = parseRPCResponseAs<PUserAccessesResponse>(
        RPCProcedureName::get_user_services_accesses,
        Json {{"list", {kService}}})->result;

    // The copy is made before the source list is cleared, which leaves the copied records as the
    // sole holders of what they read.
    const QList<VeltraneNode> copies = listed;
    listed.clear();
    // Checked with ASSERT because the lines below index both elements.
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[0].toJson(), node);
    EXPECT_EQ(copies[1].toJson(), other);
    EXPECT_EQ(copies[1].address, "10.0.0.2");
    const QList<VeltraneTenantAccess> serviceCopies = services;
    services.clear();
    EXPECT_EQ(serviceCopies[0].toJson(), kService);
    EXPECT_EQ(serviceCopies[0], VeltraneTenantAccess(kService));
    // Only a key without a decoded field is altered. The services must still compare as different,
    // so equality covers the kept object and not just the fields.
    Json changed = kService;
    changed["extra"] = 1;
    EXPECT_NE(serviceCopies[0], VeltraneTenantAccess(changed));
}

TEST(ProcedureResponses, NodeListsAreCutAtTheirBoundBeforeTheirRecordsAreBuilt)
{
    // The index goes into both _id and address, so a node in the result can be traced to its place
    // in the list.
    const auto nodeAt = [](std::size_t index) {
        return Json {{"_id", std::to_string(index)}, {"masterCompatible", false}, {"status", {{"active", true}}},
            {"location", {{"country", "DE"}, {"continent", "Europe"}, {"lat", 1}, {"lng", 2}}},
            {"address", "10.0." + std::to_string(index)}};
    };
    // Taken from the class, so the test follows if the bound is changed.
    const std::size_t bound = PGetNodeListResponse::kMaxNodes;
    Json list = Json::array();
    for (std::size_t index = 0; index < bound; ++index)
        list.push_back(nodeAt(index));
    // Past the bound, not even a broken node fails the list: it is never read.
    list.push_back(Json::object());
    const auto response
        = parseRPCResponseAs<PGetNodeListResponse>(RPCProcedureName::get_nodes_list, Json {{"list", std::move(list)}});
    // listed counts the entries that were sent, including those cut off, so a caller can tell that
    // the result is shortened.
    EXPECT_EQ(response->listed, bound + 1);
    ASSERT_EQ(std::size_t(response->result.size()), bound);
    // The last node kept has index bound - 1, so the list is cut at its end and the nodes before
    // the bound stay in place.
    EXPECT_EQ(response->result.back().toJson(), nodeAt(bound - 1));
}

TEST(ProcedureResponses, RejectDataThatIsNotAnObjectOrBreaksTheRecord)
{
    // Wraps an object in another 500 times. The outermost value is still an object, so its refusal
    // comes from the depth and not from the type.
    Json deep = Json::object();
    for (int level = 0; level < 500; ++level)
        deep = Json {{"k", std::move(deep)}};
    const Json notObjects[] = {Json(nullptr), Json::array(), Json("text"), Json(3), deep};
    // Runs through the procedures that return nothing as well: they ignore the keys in their data,
    // but the data still has to be an object of limited depth.
    for (int index = 0; index < kProcedureCount; ++index) {
        for (const Json &data : notObjects)
            EXPECT_THROW(parseRPCResponse(RPCProcedureName(index), data), RecordDecodingError) << index;
    }

    struct Row {
        RPCProcedureName procedure;
        const char *data;
        std::string key;
    };
    // The expected key leads from the top of the data to the fault, with an index for list
    // entries: "list[0].masterCompatible". A startResponse of "yes" is refused although null reads
    // as false, and a platformRouteConstraint that is an array fails as a whole, unlike a bad
    // entry inside an object, which is set aside.
    const Row rows[] = {
        {RPCProcedureName::get_nodes_list, "{}", "list"},
        {RPCProcedureName::get_nodes_list, R"({"list": [{"_id": "n"}]})", "list[0].masterCompatible"},
        {RPCProcedureName::get_all_routes, R"({"routes": [{"id": 1, "status": "GONE"}]})", "routes[0].status"},
        {RPCProcedureName::do_route_start, R"({"routeId": "4"})", "routeId"},
        {RPCProcedureName::do_set_user_route_from_config, "{}", "routeId"},
        {RPCProcedureName::get_log, R"({"content": "c"})", "platform"},
        {RPCProcedureName::get_data_source, R"({"list": null})", "list"},
        {RPCProcedureName::do_keystead_mode_start, R"({"startResponse": "yes"})", "startResponse"},
        {RPCProcedureName::get_sdk_config, R"({"logLevel": "Loud"})", "logLevel"},
        {RPCProcedureName::get_user_services_accesses, R"({"list": [{}]})", "list[0]._id"},
        {RPCProcedureName::get_platform_route_constraint, R"({"platformRouteConstraint": [1]})",
            "platformRouteConstraint"},
    };
    for (const Row &row : rows) {
        // The error has to be caught by hand to compare its key; a call that returns normally is
        // recorded as a failure, and the loop goes on to the next row.
        try {
            parseRPCResponse(row.procedure, Json::parse(row.data));
            ADD_FAILURE() << row.data;
        } catch (const RecordDecodingError &error) {
            EXPECT_EQ(error.key(), row.key) << error.what();
        }
    }
}

} // namespace
