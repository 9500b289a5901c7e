#include "models/lat_long.h"
#include "models/node_model.h"
#include "models/route_constraint_model.h"
#include "models/sdk_config_model.h"
#include "models/service_info_model.h"
#include "models/tenant_access_model.h"
#include "models/user_model.h"
#include "models/version_model.h"

#include "models/hostile_json.h"

namespace {

TEST(HostileJson, RecordsOnlyEverFailWithDecodingErrors)
{
    testing::internal::CaptureStdout();
    expectOnlyDecodingErrors(
        parse(R"({"_id": "n", "masterCompatible": true, "status": {"active": true},
                  "location": {"country": "DE", "continent": "EU", "lat": 1, "lng": 2}, "address": "a"})"),
        [](const Json &json) { VeltraneNode node(json); });
    expectOnlyDecodingErrors(VeltraneRouteConstraint().toJson(), [](const Json &json) {
        VeltraneRouteConstraint constraint(json);
    });
    expectOnlyDecodingErrors(
        parse(R"({"_id": "s", "nickname": "n", "publicIP": "p", "localIP": "http://10.0.0.1",
                  "localURIs": [{"scheme": "http", "host": "h", "ip": "10.0.0.1", "port": 80, "path": "/p",
                                 "queries": {"a": "b", "c": [1, 2]}, "fragment": "f"}],
                  "status": {"active": true}, "tenant": {"name": "t"}})"),
        [](const Json &json) { VeltraneTenantAccess service(json); });
    expectOnlyDecodingErrors(parse(R"({"_id": "u", "name": "n", "email": "e", "plan": "p", "cancels": "c"})"),
                             [](const Json &json) { VeltraneUser user(json); });
    expectOnlyDecodingErrors(parse(R"({"tag": "1.2.3", "_id": "v", "url": "u", "platform": "p", "note": "n",
                                       "status": "s"})"),
                             [](const Json &json) { VeltraneVersion version(json); });
    expectOnlyDecodingErrors(parse(R"({"logLevel": "Info", "sdkNodePort": 9000})"),
                             [](const Json &json) { SDKConfig::fromJson(json); });
    expectOnlyDecodingErrors(parse(R"({"autoReconnect": true, "killSwitch": false})"),
                             [](const Json &json) { VeltraneSDKConnSettings settings(json); });
    expectOnlyDecodingErrors(parse(R"({"preBootError": "e", "ciCommitSHA": "abcdef"})"),
                             [](const Json &json) { ServiceInfo info(json); });
    expectOnlyDecodingErrors(parse(R"({"content": "c", "platform": "p"})"),
                             [](const Json &json) { ServiceLog log(json); });
    testing::internal::GetCapturedStdout();
}

} // namespace
