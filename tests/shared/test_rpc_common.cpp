/*
 * Pins down the wire format of the RPC layer: enumeration names and values, the request line and
 * the decoding of response lines. Requests are written by serialize, and responses are read by
 * deserialize, which throws DecodingError for a line it cannot accept. peekType and peekReqId pick
 * one field out of a raw line and return nothing when they cannot get it. They are more lenient
 * than deserialize, so a line cut off after its id can still be matched to its request.
 */
#include "shared/common.h"
#include "shared/exceptions.h"
#include "shared/rpc_common.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

// Compares each member's value with a running index, so the list must begin at the member with
// value 0 and skip none. RPCErrorClass::generic, third in its list, must therefore be 2.
template <typename E> void expectNamesRoundTrip(std::initializer_list<std::pair<E, std::string_view>> members)
{
    int index = 0;
    for (const auto &[member, name] : members) {
        EXPECT_EQ(static_cast<int>(member), index++) << name;
        EXPECT_EQ(toString(member), name);
        EXPECT_EQ(fromString<E>(name), member) << name;
    }
}

TEST(WireEnumerations, AreDeclaredInProtocolOrderAndNamedByMember)
{
    // The enumeration is spelled out in these calls because it cannot be deduced from nested
    // braces.
    expectNamesRoundTrip<RPCContentType>({{RPCContentType::procedure, "procedure"}, {RPCContentType::event, "event"}});
    expectNamesRoundTrip<RPCErrorClass>(
        {{RPCErrorClass::platform, "platform"}, {RPCErrorClass::sdk, "sdk"}, {RPCErrorClass::generic, "generic"}});
    expectNamesRoundTrip<UserRouteStatus>({{UserRouteStatus::PENDING_START, "PENDING_START"},
        {UserRouteStatus::ROUTE_ACTIVE, "ROUTE_ACTIVE"}, {UserRouteStatus::PENDING_STOP, "PENDING_STOP"},
        {UserRouteStatus::ROUTE_INACTIVE, "ROUTE_INACTIVE"}, {UserRouteStatus::RECONNECTING, "RECONNECTING"},
        {UserRouteStatus::RECONNECTING_WITH_KILLSW, "RECONNECTING_WITH_KILLSW"},
        {UserRouteStatus::PENDING_RECONNECTION, "PENDING_RECONNECTION"}});
}

TEST(WireEnumerations, EveryProcedureNameRoundTripsAndTheWireNamesAreKept)
{
    // Each of the 35 members has its own name, and that name leads back to it.
    std::set<std::string_view> names;
    for (int value = 0; value < 35; ++value) {
        const auto procedure = static_cast<RPCProcedureName>(value);
        const std::string_view name = toString(procedure);
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(fromString<RPCProcedureName>(name), procedure) << name;
    }
    // Spot checks of the wire names, the odd ones among them included.
    EXPECT_EQ(toString(RPCProcedureName::get_service_info), "get_service_info");
    EXPECT_EQ(
        toString(RPCProcedureName::do_keystead_mode_start_with_dataSources), "do_keystead_mode_start_with_dataSources");
    EXPECT_EQ(toString(RPCProcedureName::do_platform_user_sso_get_token), "do_platform_user_sso_get_token");
    EXPECT_EQ(toString(RPCProcedureName::do_platform_user_signup), "do_platform_user_signup");
    // The last member's value of 34 fits the loop's bound of 35; a member inserted before it would
    // shift this value and fail here.
    EXPECT_EQ(static_cast<int>(RPCProcedureName::do_platform_user_signup), 34);
}

TEST(WireEnumerations, NamesThatMatchNoMemberGiveNothing)
{
    // Matching is exact in case and spacing: "GET_ROUTE" does not find get_route, and "procedure "
    // with its trailing space does not find procedure.
    for (const auto name : {"", "Procedure", "procedure ", "GET_ROUTE", "route_active"}) {
        EXPECT_FALSE(fromString<RPCContentType>(name)) << name;
        EXPECT_FALSE(fromString<RPCProcedureName>(name)) << name;
        EXPECT_FALSE(fromString<UserRouteStatus>(name)) << name;
    }
    // 35 is one past the last member, so a member appended to the enumeration would have to change
    // this line and the loop above.
    EXPECT_THROW(toString(static_cast<RPCProcedureName>(35)), std::out_of_range);
}

TEST(RequestWrapper, SerializesCompactlyWithKeysInWireOrder)
{
    // The line break in note must come out as a backslash and an n, which keeps the request on one
    // line. With ordered_json routeId stays ahead of note; the default json type would sort them
    // by name.
    const RPCRequestWrapper request {
        "3f2c", RPCProcedureName::get_route, nlohmann::ordered_json {{"routeId", 7}, {"note", "a\nb"}}};
    EXPECT_EQ(request.serialize(),
        R"({"reqId":"3f2c","type":"procedure","procedure":"get_route","data":{"routeId":7,"note":"a\nb"}})");
}

struct DecodeCase {
    const char *name;
    const char *line;
};

class UndecodableLine : public testing::TestWithParam<DecodeCase> { };

TEST_P(UndecodableLine, FailsWithDecodingError)
{
    EXPECT_THROW(RPCResponseWrapper::deserialize(GetParam().line), DecodingError);
}

// Being valid JSON is not enough. The top level must be an object, reqId and type must both be
// strings, and type and errorClass must name known members. A null reqId is refused, though a null
// errorClass passes as absent.
INSTANTIATE_TEST_SUITE_P(Lines, UndecodableLine,
    testing::Values(DecodeCase {"not_json", "hello"}, DecodeCase {"empty", ""}, DecodeCase {"empty_object", "{}"},
        DecodeCase {"array", R"([{"reqId":"a","type":"event"}])"},
        DecodeCase {"numeric_req_id", R"({"reqId":1,"type":"event"})"},
        DecodeCase {"null_req_id", R"({"reqId":null,"type":"event"})"}, DecodeCase {"missing_type", R"({"reqId":"a"})"},
        DecodeCase {"unknown_type", R"({"reqId":"a","type":"push"})"},
        DecodeCase {"numeric_type", R"({"reqId":"a","type":0})"},
        DecodeCase {"unknown_error_class", R"({"reqId":"a","type":"procedure","errorClass":"fatal"})"},
        DecodeCase {"trailing_junk", R"({"reqId":"a","type":"event"} x)"},
        // Only the start of the stream may carry one, and the framer takes it off there.
        DecodeCase {"byte_order_mark",
            "\xef\xbb\xbf"
            R"({"reqId":"a","type":"event"})"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ResponseWrapper, RefusesNestingDeepEnoughToExhaustTheStack)
{
    // Two million characters make a short enough line, but handling a million levels by recursion
    // could overflow the stack, so the refusal has to come as an ordinary exception.
    const int depth = 1'000'000;
    const std::string line
        = R"({"reqId":"a","type":"event","data":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
    EXPECT_THROW(RPCResponseWrapper::deserialize(line), DecodingError);

    const std::string modest
        = R"({"reqId":"a","type":"event","data":)" + std::string(50, '[') + std::string(50, ']') + "}";
    // Fifty opening and fifty closing brackets dump to 100 characters, which shows that moderate
    // nesting arrives whole.
    EXPECT_EQ(RPCResponseWrapper::deserialize(modest).data->dump().size(), 100u);
}

TEST(ResponseWrapper, DecodesDataAndErrorClass)
{
    const auto failed = RPCResponseWrapper::deserialize(
        R"({"reqId":"r1","type":"procedure","data":{"code":1021},"errorClass":"sdk"})");
    EXPECT_EQ(failed.reqId, QStringLiteral("r1"));
    EXPECT_EQ(failed.type, RPCContentType::procedure);
    EXPECT_EQ(failed.data, (nlohmann::ordered_json {{"code", 1021}}));
    EXPECT_EQ(failed.errorClass, RPCErrorClass::sdk);

    // An empty reqId is accepted, unlike a null one, and an explicit null errorClass reads the
    // same as a missing one.
    const auto bare = RPCResponseWrapper::deserialize(R"({"reqId":"","type":"event","errorClass":null})");
    EXPECT_EQ(bare.type, RPCContentType::event);
    EXPECT_FALSE(bare.data);
    EXPECT_FALSE(bare.errorClass);
}

TEST(ResponseWrapper, PeeksTheTypeOfTheOutermostObjectOnly)
{
    const std::vector<std::pair<const char *, std::optional<RPCContentType>>> cases {
        {R"({"reqId":"a","type":"event","data":{}})", RPCContentType::event},
        {R"({"reqId":"a","data":{"type":"event","list":[{"type":"x"}]},"type":"procedure"})",
            RPCContentType::procedure},
        {R"({"data":{"type":"event"}})", std::nullopt},
        {R"({"typ\u0065":"event"})", RPCContentType::event},
        {R"({"type":["event"]})", std::nullopt},
        {R"({"type":"push"})", std::nullopt},
        {R"([{"type":"event"}])", std::nullopt},
        {R"("type")", std::nullopt},
        {R"({"reqId":"a",)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[line, type] : cases)
        EXPECT_EQ(RPCResponseWrapper::peekType(line), type) << line;
}

TEST(ResponseWrapper, PeeksTheRequestIdWithinTheNestingItAllows)
{
    // Three hundred levels are more than the peek follows. Where the id stands therefore matters:
    // ahead of the deep data it is found, behind it the result is empty.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const std::vector<std::pair<std::string, std::optional<QString>>> cases {
        {R"({"type":"procedure","data":{"reqId":"inner"},"reqId":"outer"})", QStringLiteral("outer")},
        {R"({"reqId":"a","type":"procedure","data":)" + deep + "}", QStringLiteral("a")},
        // A line cut off after its id still names the request it answers.
        {R"({"reqId":"a","type":"procedure","data":[[[)", QStringLiteral("a")},
        {R"({"type":"procedure","data":)" + deep + R"(,"reqId":"a"})", std::nullopt},
        {R"({"reqId":7})", std::nullopt},
        {R"([{"reqId":"a"}])", std::nullopt},
        {"hello", std::nullopt},
    };
    // The failure text is cut to 80 characters so that the deeply nested lines do not flood the
    // output.
    for (const auto &[line, reqId] : cases)
        EXPECT_EQ(RPCResponseWrapper::peekReqId(line), reqId) << line.substr(0, 80);
}

} // namespace
