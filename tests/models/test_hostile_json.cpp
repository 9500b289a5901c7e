/*
 * Runs the record readers against damaged variants of one sample each and reports any exception
 * they should not throw. The lambdas build a record and drop it, because only the way the reading
 * ends matters, not the values read. Mutations reach only paths that exist in the sample, so a
 * field added to a record is covered once its key is added here too. The rest of a sample should
 * be readable, as an error at an earlier key hides the later ones.
 */
#include "models/lat_long.h"
#include "models/node_model.h"
#include "models/platform_route_constraint.h"
#include "models/route_constraint_model.h"
#include "models/sdk_config_model.h"
#include "models/service_info_model.h"
#include "models/sign_in_model.h"
#include "models/tenant_access_model.h"
#include "models/user_model.h"
#include "models/version_model.h"

#include "models/hostile_json.h"

namespace {

TEST(HostileJson, RecordsOnlyEverFailWithDecodingErrors)
{
    // VeltraneVersion prints a message for each tag it cannot parse, and the mutations produce
    // many of them. The capture has to be ended at the bottom of the test, as the framework allows
    // one at a time.
    testing::internal::CaptureStdout();
    expectOnlyDecodingErrors(parse(R"({"_id": "n", "masterCompatible": true, "status": {"active": true},
                  "location": {"country": "DE", "continent": "EU", "lat": 1, "lng": 2}, "address": "a"})"),
        [](const Json &json) { VeltraneNode node(json); });
    // The sample is what a default constraint writes, so it follows changes to toJson() by itself.
    expectOnlyDecodingErrors(
        VeltraneRouteConstraint().toJson(), [](const Json &json) { VeltraneRouteConstraint constraint(json); });
    expectOnlyDecodingErrors(parse(R"({"_id": "s", "nickname": "n", "publicIP": "p", "localIP": "http://10.0.0.1",
                  "localURIs": [{"scheme": "http", "host": "h", "ip": "10.0.0.1", "port": 80, "path": "/p",
                                 "queries": {"a": "b", "c": [1, 2]}, "fragment": "f"}],
                  "status": {"active": true}, "tenant": {"name": "t"}})"),
        [](const Json &json) { VeltraneTenantAccess service(json); });
    expectOnlyDecodingErrors(parse(R"({"_id": "u", "name": "n", "email": "e", "plan": "p", "cancels": "c"})"),
        [](const Json &json) { VeltraneUser user(json); });
    expectOnlyDecodingErrors(parse(R"({"tag": "1.2.3", "_id": "v", "url": "u", "platform": "p", "note": "n",
                                       "status": "s"})"),
        [](const Json &json) { VeltraneVersion version(json); });
    // Two keys, each replaced by 17 hostile values and removed once, give 36 inputs; the 17 values
    // in place of the whole object bring it to 53.
    expectOnlyDecodingErrors(
        parse(R"({"logLevel": "Info", "sdkNodePort": 9000})"), [](const Json &json) { SDKConfig::fromJson(json); });
    expectOnlyDecodingErrors(parse(R"({"autoReconnect": true, "killSwitch": false})"),
        [](const Json &json) { VeltraneSDKConnSettings settings(json); });
    expectOnlyDecodingErrors(
        parse(R"({"preBootError": "e", "ciCommitSHA": "abcdef"})"), [](const Json &json) { ServiceInfo info(json); });
    expectOnlyDecodingErrors(
        parse(R"({"content": "c", "platform": "p"})"), [](const Json &json) { ServiceLog log(json); });
    // Without decodeRoute the "Route" object would not be read into a route, and its mutations,
    // down to the nested service, would test nothing.
    expectOnlyDecodingErrors(
        parse(R"({"Id": 1, "Protocols": [{"name": "n", "saddr": ["a"], "sport": [1], "daddr": ["b"], "dport": [2],
                                          "not daddr": ["c"], "not dport": [3]}],
                  "veltraneRouteConstraint": {"pu1": {"country": "DE", "ip": "1", "continent": "EU"}, "pu2": {},
                                              "ps1": {}, "ps2": {}, "pr": {}},
                  "dataSource": "d", "filterName": "f", "dataSourceFilter": "x",
                  "Route": {"id": 4, "status": "ROUTE_ACTIVE", "pu1": "1", "pr": "5", "mode": "tunnel",
                            "service": {"_id": "s", "nickname": "n", "publicIP": "p", "localIP": "l",
                                        "status": {"active": true}, "tenant": {"name": "t"}}},
                  "refreshPeriod": "Off", "startOnBoot": true})"),
        [](const Json &json) { VeltranePlatformRouteConstraint constraint(json, {.decodeRoute = true}); });
    // Sign-in answers without a token or a challenge are a GeneralError by design.
    const auto signIn = [](const Json &json) {
        // Caught inside the reader, since a GeneralError that escaped would not count as a
        // DecodingError.
        try {
            PlatformSigninResponse response(json);
        } catch (const GeneralError &) {
        }
    };
    // The first sample carries both a token and a challenge, the second a challenge alone, so the
    // damage also reaches answers that have no token to fall back on. Elements that are not texts
    // are mixed into the list on purpose.
    expectOnlyDecodingErrors(parse(R"({"value": "t", "mfaId": "m", "mfaTypes": ["totp", 1]})"), signIn);
    expectOnlyDecodingErrors(parse(R"({"mfaId": "m", "mfaTypes": ["totp", {"a": [1]}]})"), signIn);
    expectOnlyDecodingErrors(parse(R"({"mfaId": "m", "mfaTypes": ["totp"]})"), [&](const Json &json) {
        try {
            SSOGetTokenResponse poll(json);
        } catch (const GeneralError &) {
        }
    });
    expectOnlyDecodingErrors(parse(R"({"ssoSessionId": "s", "type": "t", "redirectUri": "r"})"),
        [](const Json &json) { SSOSession::fromJSON(json); });
    // Ends the capture and discards the text.
    testing::internal::GetCapturedStdout();
}

} // namespace
