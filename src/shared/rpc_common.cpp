#include "shared/rpc_common.h"

#include "shared/exceptions.h"

namespace {

constexpr std::array<std::string_view, 2> kContentTypeNames {"procedure", "event"};
constexpr std::array<std::string_view, 3> kErrorClassNames {"platform", "sdk", "generic"};
constexpr std::array<std::string_view, 35> kProcedureNames {
    "get_service_info",
    "get_nodes_list",
    "get_nodes_country",
    "get_connection_settings",
    "do_set_connection_settings",
    "get_sdk_config",
    "do_set_sdk_config",
    "get_all_routes",
    "get_route",
    "do_route_start",
    "do_route_stop",
    "get_log",
    "do_restart_service",
    "get_data_source",
    "do_keystead_mode_start",
    "do_keystead_mode_start_with_dataSources",
    "do_keystead_mode_stop",
    "do_enable_log",
    "do_set_user_route_from_config",
    "get_platform_route_constraint",
    "do_set_platform_route_constraint",
    "clear_inactive_routes",
    "restart_route",
    "save_application_mode",
    "get_application_mode",
    "get_latest_version",
    "do_platform_user_login",
    "do_platform_user_response_mfa",
    "do_platform_user_logout",
    "do_platform_user_sso_login",
    "do_platform_user_sso_get_token",
    "get_platform_user_info",
    "get_platform_latest_version",
    "get_user_services_accesses",
    "do_platform_user_signup",
};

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
    return enumName(kContentTypeNames, type);
}

std::string_view toString(RPCErrorClass errorClass)
{
    return enumName(kErrorClassNames, errorClass);
}

std::string_view toString(RPCProcedureName procedure)
{
    return enumName(kProcedureNames, procedure);
}

template <> std::optional<RPCContentType> fromString<RPCContentType>(std::string_view name)
{
    return enumFromName<RPCContentType>(kContentTypeNames, name);
}

template <> std::optional<RPCErrorClass> fromString<RPCErrorClass>(std::string_view name)
{
    return enumFromName<RPCErrorClass>(kErrorClassNames, name);
}

template <> std::optional<RPCProcedureName> fromString<RPCProcedureName>(std::string_view name)
{
    return enumFromName<RPCProcedureName>(kProcedureNames, name);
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
