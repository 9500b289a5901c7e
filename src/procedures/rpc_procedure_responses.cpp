/*
 * Turns the data of a daemon response into a typed record and back. parseRPCResponse checks the
 * data as a whole and picks the class by procedure; the constructor then hands the data to the
 * IProcedureResponse base and decodes its result from there. toJson() goes the other way and
 * builds the object from the decoded result, not from the received data, so anything not decoded
 * is absent from it. A decoding error ends the parse, except in a single platform route, which is
 * set aside.
 */
#include "procedures/rpc_procedure_responses.h"

#include "models/base_model.h"

#include <charconv>
#include <type_traits>

using Json = nlohmann::ordered_json;

namespace {

// A platform route key: a decimal integer, nothing else.
qint64 routeKeyOf(const std::string &text)
{
    // from_chars accepts a leading minus but no plus sign or space. For "12a" it stops at the "a",
    // short of the end, so the key is refused; a number too large for qint64 sets the error code.
    qint64 key = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, key);
    if (text.empty() || error != std::errc() || stop != end)
        throw RecordDecodingError(text, "key is not a decimal integer");
    return key;
}

} // namespace

// Only the type is checked: the -1 of a route that did not start is stored like any id, and the
// caller must test for it.
RouteStartResponse::RouteStartResponse(const Json &json)
    : routeId(JsonObjectReader(json).integer<qint64>("routeId"))
{
}

Json RouteStartResponse::toJson() const
{
    return Json {{"routeId", routeId}};
}

namespace {

// parseRPCResponse, the only maker of list responses, has checked the nesting of the whole data.
template <typename Record> QList<Record> recordList(const std::shared_ptr<const Json> &data, std::string_view key)
{
    // A record type that accepts a NestingChecked, as VeltraneTenantAccess does, gets the shared
    // data as well and can keep a reference to its part. Other types are built from their element
    // alone.
    if constexpr (std::is_constructible_v<Record, const Json &, const NestingChecked &>)
        return JsonObjectReader(*data).records<Record>(key, NestingChecked {data});
    else
        return JsonObjectReader(*data).records<Record>(key);
}

} // namespace

// The base must take the data first, because sharedData() reads it from there. result is declared
// before m_key, so its initializer has to use listKey. m_key is only a view: pass a key that
// outlives the response, such as a string literal.
template <typename Record>
PRecordListResponse<Record>::PRecordListResponse(Json responseData, std::string_view listKey)
    : IProcedureResponse(std::move(responseData))
    , result(recordList<Record>(sharedData(), listKey))
    , m_key(listKey)
{
}

template <typename Record> Json PRecordListResponse<Record>::toJson() const
{
    Json list = Json::array();
    for (const Record &record : result)
        list.push_back(record.toJson());
    return Json {{std::string(m_key), std::move(list)}};
}

// The template's members are defined in this file, so a record type used in a list response needs
// an instantiation here; without it the program does not link.
template class PRecordListResponse<VeltraneNode>;

// A missing or non-array "list" counts as 0, which also lets boundedList pass such data on
// untouched. The count is taken before the cut: the private constructor takes the data by rvalue
// reference, so nothing has been moved yet.
std::size_t PGetNodeListResponse::listSize(const Json &responseData)
{
    const auto list = responseData.find("list");
    return list != responseData.end() && list->is_array() ? list->size() : 0;
}

Json PGetNodeListResponse::boundedList(Json responseData)
{
    // With 6000 nodes, elements 5000 to 5999 are erased here, while the response's listed member
    // still says 6000.
    if (listSize(responseData) > kMaxNodes) {
        Json &list = responseData["list"];
        list.erase(list.begin() + std::ptrdiff_t(kMaxNodes), list.end());
    }
    return responseData;
}
template class PRecordListResponse<VeltraneRoute>;
template class PRecordListResponse<VeltraneTenantAccess>;

// Follows the same order as the record lists: the base stores the data, result is read from it,
// and the key view is kept for toJson().
PTextListResponse::PTextListResponse(Json responseData, std::string_view listKey)
    : IProcedureResponse(std::move(responseData))
    , result(JsonObjectReader(data).textList(listKey))
    , m_key(listKey)
{
}

Json PTextListResponse::toJson() const
{
    Json list = Json::array();
    for (const QString &text : result)
        list.push_back(text.toStdString());
    return Json {{std::string(m_key), std::move(list)}};
}

PFlagResponse::PFlagResponse(Json responseData, std::string_view flagKey)
    : IProcedureResponse(std::move(responseData))
    , result(JsonObjectReader(data).optionalFlag(flagKey).value_or(false))
    , m_key(flagKey)
{
}

// Writes the flag even when the received data had none, so a missing flag comes back as an
// explicit false.
Json PFlagResponse::toJson() const
{
    return Json {{std::string(m_key), result}};
}

PGetRouteResponse::PGetRouteResponse(Json responseData)
    : IProcedureResponse(std::move(responseData))
{
    const JsonObjectReader object(data);
    // When nothing is found the optional stays empty, and toJson() then writes "route" as null.
    if (object.find("route"))
        result = object.record<VeltraneRoute>("route");
}

Json PGetRouteResponse::toJson() const
{
    return Json {{"route", result ? result->toJson() : Json(nullptr)}};
}

PGetPlatformRoutesResponse::PGetPlatformRoutesResponse(Json responseData)
    : IProcedureResponse(std::move(responseData))
{
    const JsonObjectReader object(data);
    // Without the key, both result and rejected stay empty, which is not an error.
    if (!object.find("platformRouteConstraint"))
        return;
    object.object("platformRouteConstraint", [this](const JsonObjectReader &routes) {
        for (const auto &[key, value] : routes.json().items()) {
            // Caught inside the loop, a bad entry goes to rejected and the next one is still read:
            // with keys "7" and "x", 7 is kept and "x" is rejected. Key and record are both built
            // before insert runs, so a failure leaves no partial entry.
            try {
                result.insert(routeKeyOf(key),
                    routes.record<VeltranePlatformRouteConstraint>(key, RouteDecoding {.decodeRoute = true}));
            } catch (const RecordDecodingError &error) {
                rejected.push_back(error.nestedIn("platformRouteConstraint"));
            }
        }
    });
}

// Writes only the entries that were decoded, so the rejected ones are missing. QMap iterates by
// number, which puts key 2 before key 10.
Json PGetPlatformRoutesResponse::toJson() const
{
    Json routes = Json::object();
    for (auto entry = result.cbegin(); entry != result.cend(); ++entry)
        routes[std::to_string(entry.key())] = entry.value().toJson({.encodeRoute = true});
    return Json {{"platformRouteConstraint", std::move(routes)}};
}

PGetApplicationModeResponse::PGetApplicationModeResponse(Json responseData)
    : IProcedureResponse(std::move(responseData))
    , result(ApplicationMode::umbralAccess)
{
    // The default is already set, so a missing key needs no branch of its own.
    const JsonObjectReader object(data);
    if (object.find("applicationMode"))
        result = object.member<ApplicationMode>("applicationMode");
}

Json PGetApplicationModeResponse::toJson() const
{
    return Json {{"applicationMode", toString(result)}};
}

std::unique_ptr<IProcedureResponse> parseRPCResponse(RPCProcedureName procedure, Json data)
{
    // Comes first because the response constructors look up keys in the data. The empty path
    // refers to the data itself.
    if (!data.is_object())
        throw RecordDecodingError({}, "expected an object");
    // One check covers the whole data. recordList relies on it when it wraps the data as
    // NestingChecked, so it must stay ahead of the switch.
    requireNestingWithin(data, {});
    using P = RPCProcedureName;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a newly added procedure.
    switch (procedure) {
    case P::get_service_info:
        return std::make_unique<PServiceInfoResponse>(std::move(data));
    case P::get_nodes_list:
        return std::make_unique<PGetNodeListResponse>(std::move(data));
    case P::get_nodes_country:
        return std::make_unique<PGetNodeCountryListResponse>(std::move(data));
    case P::get_connection_settings:
        return std::make_unique<PGetConnSettingsResponse>(std::move(data));
    case P::get_sdk_config:
        return std::make_unique<PGetSDKConfigResponse>(std::move(data));
    case P::get_all_routes:
        return std::make_unique<PGetAllRoutesResponse>(std::move(data));
    case P::get_route:
        return std::make_unique<PGetRouteResponse>(std::move(data));
    case P::do_route_start:
        return std::make_unique<PStartRouteResponse>(std::move(data));
    case P::do_set_user_route_from_config:
        return std::make_unique<PStartUserRouteInfoFromConfigResponse>(std::move(data));
    case P::get_log:
        return std::make_unique<PGetLogResponse>(std::move(data));
    case P::get_data_source:
        return std::make_unique<PGetDataSourceResponse>(std::move(data));
    case P::do_keystead_mode_start:
        return std::make_unique<PStartKeysteadModeResponse>(std::move(data));
    case P::do_keystead_mode_start_with_dataSources:
        return std::make_unique<PStartKeysteadWithDataSourcesResponse>(std::move(data));
    case P::do_keystead_mode_stop:
        return std::make_unique<PStopKeysteadModeResponse>(std::move(data));
    case P::get_platform_route_constraint:
        return std::make_unique<PGetPlatformRoutesResponse>(std::move(data));
    case P::get_application_mode:
        return std::make_unique<PGetApplicationModeResponse>(std::move(data));
    // Both version queries are answered with the same record.
    case P::get_latest_version:
    case P::get_platform_latest_version:
        return std::make_unique<PGetLatestVersionResponse>(std::move(data));
    case P::do_platform_user_login:
        return std::make_unique<PUserLoginResponse>(std::move(data));
    case P::do_platform_user_response_mfa:
        return std::make_unique<PUserResponseMFAResponse>(std::move(data));
    case P::do_platform_user_sso_login:
        return std::make_unique<PUserLoginWithSSOResponse>(std::move(data));
    case P::do_platform_user_sso_get_token:
        return std::make_unique<PUserSSOGetTokenResponse>(std::move(data));
    case P::get_platform_user_info:
        return std::make_unique<PUserInfoResponse>(std::move(data));
    case P::get_user_services_accesses:
        return std::make_unique<PUserAccessesResponse>(std::move(data));
    // These answers carry no result; PEmptyResponse decodes nothing and its toJson() gives an
    // empty object.
    case P::do_set_connection_settings:
    case P::do_set_sdk_config:
    case P::do_route_stop:
    case P::do_restart_service:
    case P::do_enable_log:
    case P::do_set_platform_route_constraint:
    case P::clear_inactive_routes:
    case P::restart_route:
    case P::save_application_mode:
    case P::do_platform_user_logout:
    case P::do_platform_user_signup:
        return std::make_unique<PEmptyResponse>(std::move(data));
    }
    // Reached only by a value without a case above. It is an invalid_argument, not a
    // RecordDecodingError, because the procedure is at fault and not the data.
    throw std::invalid_argument("Unknown procedure");
}
