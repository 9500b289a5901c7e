#include "shared/rpc_common.h"

#include "shared/exceptions.h"

namespace {

constexpr std::string_view contentTypeName(RPCContentType member)
{
    switch (member) {
    case RPCContentType::procedure:
        return "procedure";
    case RPCContentType::event:
        return "event";
    }
    return {};
}

constexpr std::string_view errorClassName(RPCErrorClass member)
{
    switch (member) {
    case RPCErrorClass::platform:
        return "platform";
    case RPCErrorClass::sdk:
        return "sdk";
    case RPCErrorClass::generic:
        return "generic";
    }
    return {};
}

constexpr std::string_view procedureName(RPCProcedureName member)
{
    switch (member) {
    case RPCProcedureName::get_service_info:
        return "get_service_info";
    case RPCProcedureName::get_nodes_list:
        return "get_nodes_list";
    case RPCProcedureName::get_nodes_country:
        return "get_nodes_country";
    case RPCProcedureName::get_connection_settings:
        return "get_connection_settings";
    case RPCProcedureName::do_set_connection_settings:
        return "do_set_connection_settings";
    case RPCProcedureName::get_sdk_config:
        return "get_sdk_config";
    case RPCProcedureName::do_set_sdk_config:
        return "do_set_sdk_config";
    case RPCProcedureName::get_all_routes:
        return "get_all_routes";
    case RPCProcedureName::get_route:
        return "get_route";
    case RPCProcedureName::do_route_start:
        return "do_route_start";
    case RPCProcedureName::do_route_stop:
        return "do_route_stop";
    case RPCProcedureName::get_log:
        return "get_log";
    case RPCProcedureName::do_restart_service:
        return "do_restart_service";
    case RPCProcedureName::get_data_source:
        return "get_data_source";
    case RPCProcedureName::do_keystead_mode_start:
        return "do_keystead_mode_start";
    case RPCProcedureName::do_keystead_mode_start_with_dataSources:
        return "do_keystead_mode_start_with_dataSources";
    case RPCProcedureName::do_keystead_mode_stop:
        return "do_keystead_mode_stop";
    case RPCProcedureName::do_enable_log:
        return "do_enable_log";
    case RPCProcedureName::do_set_user_route_from_config:
        return "do_set_user_route_from_config";
    case RPCProcedureName::get_platform_route_constraint:
        return "get_platform_route_constraint";
    case RPCProcedureName::do_set_platform_route_constraint:
        return "do_set_platform_route_constraint";
    case RPCProcedureName::clear_inactive_routes:
        return "clear_inactive_routes";
    case RPCProcedureName::restart_route:
        return "restart_route";
    case RPCProcedureName::save_application_mode:
        return "save_application_mode";
    case RPCProcedureName::get_application_mode:
        return "get_application_mode";
    case RPCProcedureName::get_latest_version:
        return "get_latest_version";
    case RPCProcedureName::do_platform_user_login:
        return "do_platform_user_login";
    case RPCProcedureName::do_platform_user_response_mfa:
        return "do_platform_user_response_mfa";
    case RPCProcedureName::do_platform_user_logout:
        return "do_platform_user_logout";
    case RPCProcedureName::do_platform_user_sso_login:
        return "do_platform_user_sso_login";
    case RPCProcedureName::do_platform_user_sso_get_token:
        return "do_platform_user_sso_get_token";
    case RPCProcedureName::get_platform_user_info:
        return "get_platform_user_info";
    case RPCProcedureName::get_platform_latest_version:
        return "get_platform_latest_version";
    case RPCProcedureName::get_user_services_accesses:
        return "get_user_services_accesses";
    case RPCProcedureName::do_platform_user_signup:
        return "do_platform_user_signup";
    }
    return {};
}

// The member of E named by the text at `key`, or nothing when the key is absent or null.
template <typename E> std::optional<E> optionalMember(const nlohmann::ordered_json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw DecodingError(QStringLiteral("envelope key %1 is not text").arg(QLatin1String(key)));
    const auto member = fromString<E>(found->get_ref<const std::string &>());
    if (!member)
        throw DecodingError(QStringLiteral("envelope key %1 names no member").arg(QLatin1String(key)));
    return member;
}

} // namespace

std::string_view toString(RPCContentType type)
{
    return enumName(contentTypeName(type));
}

std::string_view toString(RPCErrorClass errorClass)
{
    return enumName(errorClassName(errorClass));
}

std::string_view toString(RPCProcedureName procedure)
{
    return enumName(procedureName(procedure));
}

template <> std::optional<RPCContentType> fromString<RPCContentType>(std::string_view name)
{
    return enumFromName<RPCContentType>(contentTypeName, name);
}

template <> std::optional<RPCErrorClass> fromString<RPCErrorClass>(std::string_view name)
{
    return enumFromName<RPCErrorClass>(errorClassName, name);
}

template <> std::optional<RPCProcedureName> fromString<RPCProcedureName>(std::string_view name)
{
    return enumFromName<RPCProcedureName>(procedureName, name);
}

std::string RPCRequestWrapper::serialize() const
{
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["reqId"] = reqId.toStdString();
    line["type"] = toString(RPCContentType::procedure);
    line["procedure"] = toString(procedure);
    line["data"] = data;
    return line.dump();
}

nlohmann::ordered_json parseJsonLine(std::string_view line)
{
    // The JSON reader would skip one silently.
    if (line.starts_with("\xef\xbb\xbf"))
        throw DecodingError(QStringLiteral("line starts with a byte-order mark"));
    constexpr int kMaxDepth = 256;
    const auto limitDepth = [](int depth, nlohmann::ordered_json::parse_event_t, nlohmann::ordered_json &) {
        if (depth > kMaxDepth)
            throw DecodingError(QStringLiteral("line nested too deeply"));
        return true;
    };
    try {
        return nlohmann::ordered_json::parse(line, limitDepth);
    } catch (const nlohmann::ordered_json::exception &) {
        throw DecodingError(QStringLiteral("line is not JSON"));
    }
}

RPCResponseWrapper RPCResponseWrapper::deserialize(std::string_view line)
{
    const nlohmann::ordered_json json = parseJsonLine(line);
    if (!json.is_object())
        throw DecodingError(QStringLiteral("line is not a JSON object"));
    const auto reqId = json.find("reqId");
    if (reqId == json.end() || !reqId->is_string())
        throw DecodingError(QStringLiteral("line has no text reqId"));
    const auto type = optionalMember<RPCContentType>(json, "type");
    if (!type)
        throw DecodingError(QStringLiteral("line has no type"));

    RPCResponseWrapper envelope {QString::fromStdString(reqId->get_ref<const std::string &>()), *type, std::nullopt,
        optionalMember<RPCErrorClass>(json, "errorClass")};
    if (const auto data = json.find("data"); data != json.end())
        envelope.data = *data;
    return envelope;
}
