/*
 * Writes requests as one line of JSON and reads response lines back, in full or by a quick peek.
 * The full read goes from deserialize through parseJsonLine, where DepthLimitedBuilder assembles
 * the tree from parser events, and then checks the envelope keys; what does not fit is thrown as a
 * DecodingError. The peeks run TopLevelTextPeek over the same text, stop at the wanted key and
 * report failure as an absent value. Both readers share one nesting limit.
 */
#include "shared/rpc_common.h"

#include "shared/exceptions.h"

#include <utility>
#include <vector>

namespace {

// This switch and the two after it each serve writing and reading, so the two directions cannot
// drift apart.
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

// A new procedure needs a case here to have a name. The spelling follows the member letter for
// letter, mixed case included, as in do_keystead_mode_start_with_dataSources.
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
    // Reached for a value that is no member, such as a cast integer.
    return {};
}

// The member of E named by the text at `key`, or nothing when the key is absent or null.
template <typename E> std::optional<E> optionalMember(const nlohmann::ordered_json &object, const char *key)
{
    // The caller has already made sure that `object` is a JSON object.
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw DecodingError(QStringLiteral("envelope key %1 is not text").arg(QLatin1String(key)));
    const auto member = fromString<E>(found->get_ref<const std::string &>());
    // An unknown name throws instead of returning nothing, so callers can take an empty result to
    // mean that the key was absent or null.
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
    // The ordered type keeps the keys as inserted, so reqId, type and procedure come before a
    // possibly long data.
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["reqId"] = reqId.toStdString();
    line["type"] = toString(RPCContentType::procedure);
    line["procedure"] = toString(procedure);
    line["data"] = data;
    // Without an indent argument the output has no line breaks, and those inside texts are
    // escaped, so a request is a single line. No terminator is added.
    return line.dump();
}

namespace {

using Json = nlohmann::ordered_json;

// Deeper than any message of the protocol.
constexpr std::size_t kMaxLineNesting = 256;

// Builds the JSON of a line as the parser reads it, refusing nesting beyond kMaxLineNesting before it
// is built; cheaper than a parse callback, which runs for every value.
class DepthLimitedBuilder final : public nlohmann::json_sax<Json> {
public:
    // Keeps a reference, so the root must outlive the builder. After a failed parse it may hold a
    // partly built tree.
    explicit DepthLimitedBuilder(Json &root)
        : m_root(root)
    {
    }

    bool null() override { return place(nullptr); }
    bool boolean(bool value) override { return place(value); }
    bool number_integer(number_integer_t value) override { return place(value); }
    bool number_unsigned(number_unsigned_t value) override { return place(value); }
    bool number_float(number_float_t value, const string_t &) override { return place(value); }
    // The parser hands over its own buffer and allows it to be moved from, which spares a copy of
    // each text.
    bool string(string_t &value) override { return place(std::move(value)); }
    bool binary(binary_t &value) override { return place(std::move(value)); }
    // The size argument is ignored; the container starts empty and is filled by the events that
    // follow.
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t &name) override
    {
        // Creates the member, or finds it when the key is repeated, so the last value wins:
        // {"a":1,"a":2} ends with a as 2. Adding a member may move its siblings in memory, which
        // is harmless because none of them is open at this point.
        m_slot = &(*m_open.back())[std::move(name)];
        return true;
    }
    // Makes sax_parse return false, which parseJsonLine turns into a DecodingError.
    bool parse_error(std::size_t, const std::string &, const Json::exception &) override { return false; }

private:
    // Puts `value` where the parser stands: the root, the next element of an array, or the value of
    // the key just read.
    Json &put(Json value)
    {
        // An empty stack means the outermost value, which becomes the root whatever its type.
        if (m_open.empty())
            return m_root = std::move(value);
        Json &container = *m_open.back();
        // Open containers are arrays or objects. For an object, the parser has just reported a
        // key, so m_slot points at the member to fill.
        if (!container.is_array())
            return *m_slot = std::move(value);
        // Growing the array may move its earlier elements, but those are closed and m_open no
        // longer points at them.
        container.push_back(std::move(value));
        return container.back();
    }
    bool place(Json value)
    {
        put(std::move(value));
        return true;
    }
    bool open(Json container)
    {
        // Checked before the container is placed: 256 may be open at once and the next one throws.
        // The exception passes through the parser to the caller of parseJsonLine.
        if (m_open.size() >= kMaxLineNesting)
            throw DecodingError(QStringLiteral("line nested too deeply"));
        // The container is put into its parent first, and the address taken is that of its final
        // place; the address of the parameter would dangle after the return.
        m_open.push_back(&put(std::move(container)));
        return true;
    }
    bool close()
    {
        // m_slot may still point into the closed container, but the parent either is an array,
        // which does not use it, or reports a new key before its next value.
        m_open.pop_back();
        return true;
    }

    Json &m_root;
    // The arrays and objects being read, innermost last. A pointer stays valid while it is open, as
    // only the innermost one grows.
    std::vector<Json *> m_open;
    // Set by key() and meaningful until the value of that key is placed.
    Json *m_slot = nullptr;
};

// Reads the text under the first `key` of the outermost object and stops there, without building
// anything; a line nested beyond kMaxLineNesting is not read further.
class TopLevelTextPeek final : public nlohmann::json_sax<Json> {
public:
    // Keeps a view, so the key's characters must outlive the read.
    explicit TopLevelTextPeek(std::string_view key)
        : m_key(key)
    {
    }

    // Stays empty when the key is missing, or when its value is not text.
    std::optional<std::string> text;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t &) override { return value(); }
    bool binary(binary_t &) override { return value(); }
    bool string(string_t &found) override
    {
        // Taken before value() below, which clears the flag and ends the read.
        if (m_keyRead)
            text = std::move(found);
        return value();
    }
    // When the wanted key holds an object, value() returns false and the read ends without text.
    // Otherwise the depth grows by one, the outermost object making it 1.
    bool start_object(std::size_t) override { return value() && enter(); }
    bool start_array(std::size_t) override
    {
        // The outermost value must be an object.
        return m_depth > 0 && value() && enter();
    }
    bool end_object() override
    {
        // Closing a nested container brings the depth back towards 1, where keys are compared
        // again.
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
        // Depth 1 is the outermost object, so equal keys further in are passed over:
        // {"data":{"type":"x"},"type":"event"} yields "event".
        m_keyRead = m_depth == 1 && name == m_key;
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const Json::exception &) override { return false; }

private:
    // False, ending the read, once the key's value has gone by.
    bool value() { return !std::exchange(m_keyRead, false); }
    // Depth 256 is still accepted and 257 ends the read, the same bound as in DepthLimitedBuilder.
    bool enter() { return ++m_depth <= kMaxLineNesting; }

    std::string_view m_key;
    std::size_t m_depth = 0;
    // True between the wanted key and its value; value() resets it when that value arrives.
    bool m_keyRead = false;
};

std::optional<std::string> peekTopLevelText(std::string_view line, std::string_view key)
{
    TopLevelTextPeek peek(key);
    // The result is ignored because it is false both for a key that was found and for broken
    // input; the text alone tells them apart. As reading stops early, a found text does not show
    // that the rest of the line is valid JSON.
    Json::sax_parse(line, &peek, Json::input_format_t::json, false);
    // A member of a local object is not moved on return by itself, so the move is spelled out.
    return std::move(peek.text);
}

} // namespace

nlohmann::ordered_json parseJsonLine(std::string_view line)
{
    // The JSON reader would skip one silently.
    if (line.starts_with("\xef\xbb\xbf"))
        throw DecodingError(QStringLiteral("line starts with a byte-order mark"));
    nlohmann::ordered_json json;
    DepthLimitedBuilder builder(json);
    // By default the parser also requires the input to end after the first value, so two objects
    // on one line are refused.
    if (!nlohmann::ordered_json::sax_parse(line, &builder))
        throw DecodingError(QStringLiteral("line is not JSON"));
    return json;
}

RPCResponseWrapper RPCResponseWrapper::deserialize(std::string_view line)
{
    nlohmann::ordered_json json = parseJsonLine(line);
    // parseJsonLine accepts any JSON value, including a bare number or an array, so the type is
    // checked here before keys are looked up.
    if (!json.is_object())
        throw DecodingError(QStringLiteral("line is not a JSON object"));
    const auto reqId = json.find("reqId");
    // Required for events as well as procedures. An empty text passes.
    if (reqId == json.end() || !reqId->is_string())
        throw DecodingError(QStringLiteral("line has no text reqId"));
    const auto type = optionalMember<RPCContentType>(json, "type");
    // Covers an absent or null type; an unknown name has already thrown inside optionalMember.
    if (!type)
        throw DecodingError(QStringLiteral("line has no type"));

    // The values are positional, with nullopt holding the place of the data until it is moved in
    // below. An absent errorClass stays empty, while an unknown one throws.
    RPCResponseWrapper envelope {QString::fromStdString(reqId->get_ref<const std::string &>()), *type, std::nullopt,
        optionalMember<RPCErrorClass>(json, "errorClass")};
    // Taken, not copied: a node list is a large tree.
    if (const auto data = json.find("data"); data != json.end())
        envelope.data = std::move(*data);
    return envelope;
}

std::optional<RPCContentType> RPCResponseWrapper::peekType(std::string_view line)
{
    const auto type = peekTopLevelText(line, "type");
    // An absent type and an unknown one both give nothing here, where deserialize would throw.
    return type ? fromString<RPCContentType>(*type) : std::nullopt;
}

std::optional<QString> RPCResponseWrapper::peekReqId(std::string_view line)
{
    // Reads the line from its start independently of peekType, so calling both scans the leading
    // keys twice.
    const auto reqId = peekTopLevelText(line, "reqId");
    return reqId ? std::optional(QString::fromStdString(*reqId)) : std::nullopt;
}
