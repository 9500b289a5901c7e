#include "shared/rpc_common.h"

#include "shared/exceptions.h"

#include <utility>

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

namespace {

// Builds the JSON of a line as the parser reads it, refusing nesting deeper than any message of the
// protocol before it is built; cheaper than a parse callback, which runs for every value.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<nlohmann::ordered_json> {
public:
    static constexpr int kMaxDepth = 256;

    using json_sax_dom_parser::json_sax_dom_parser;

    bool start_object(std::size_t elements)
    {
        enter();
        return json_sax_dom_parser::start_object(elements);
    }
    bool start_array(std::size_t elements)
    {
        enter();
        return json_sax_dom_parser::start_array(elements);
    }
    bool end_object()
    {
        --m_depth;
        return json_sax_dom_parser::end_object();
    }
    bool end_array()
    {
        --m_depth;
        return json_sax_dom_parser::end_array();
    }

private:
    void enter()
    {
        if (++m_depth > kMaxDepth)
            throw DecodingError(QStringLiteral("line nested too deeply"));
    }

    int m_depth = 0;
};

// Reads the first "type" of the outermost object and stops there, without building anything.
class TypePeek : public nlohmann::json_sax<nlohmann::ordered_json> {
public:
    std::optional<std::string> type;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t &) override { return value(); }
    bool binary(binary_t &) override { return value(); }
    bool string(string_t &text) override
    {
        if (m_typeNext)
            type = std::move(text);
        return value();
    }
    bool start_object(std::size_t) override
    {
        if (!value())
            return false;
        ++m_depth;
        return true;
    }
    bool start_array(std::size_t) override
    {
        // The outermost value must be an object.
        if (m_depth == 0 || !value())
            return false;
        ++m_depth;
        return true;
    }
    bool end_object() override
    {
        --m_depth;
        return true;
    }
    bool end_array() override
    {
        --m_depth;
        return true;
    }
    bool key(string_t &name) override
    {
        m_typeNext = m_depth == 1 && name == "type";
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override { return false; }

private:
    // False, ending the read, once the type's value has gone by.
    bool value() { return !std::exchange(m_typeNext, false); }

    int m_depth = 0;
    bool m_typeNext = false;
};

} // namespace

nlohmann::ordered_json parseJsonLine(std::string_view line)
{
    // The JSON reader would skip one silently.
    if (line.starts_with("\xef\xbb\xbf"))
        throw DecodingError(QStringLiteral("line starts with a byte-order mark"));
    nlohmann::ordered_json json;
    DepthLimitedBuilder builder(json);
    try {
        nlohmann::ordered_json::sax_parse(line, &builder);
    } catch (const nlohmann::ordered_json::exception &) {
        throw DecodingError(QStringLiteral("line is not JSON"));
    }
    return json;
}

RPCResponseWrapper RPCResponseWrapper::deserialize(std::string_view line)
{
    nlohmann::ordered_json json = parseJsonLine(line);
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
    // Taken, not copied: a node list is a large tree.
    if (const auto data = json.find("data"); data != json.end())
        envelope.data = std::move(*data);
    return envelope;
}

std::optional<RPCContentType> RPCResponseWrapper::peekType(std::string_view line)
{
    TypePeek peek;
    nlohmann::ordered_json::sax_parse(line, &peek, nlohmann::ordered_json::input_format_t::json, false);
    return peek.type ? fromString<RPCContentType>(*peek.type) : std::nullopt;
}
