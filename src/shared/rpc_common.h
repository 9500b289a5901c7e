#pragma once

#include "shared/utils.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class RPCContentType { procedure, event };

// Where a failed request failed: the operator's platform, the daemon's engine, or the daemon itself.
enum class RPCErrorClass { platform, sdk, generic };

// The daemon's procedures, in the protocol's declaration order.
enum class RPCProcedureName {
    get_service_info,
    get_nodes_list,
    get_nodes_country,
    get_connection_settings,
    do_set_connection_settings,
    get_sdk_config,
    do_set_sdk_config,
    get_all_routes,
    get_route,
    do_route_start,
    do_route_stop,
    get_log,
    do_restart_service,
    get_data_source,
    do_keystead_mode_start,
    do_keystead_mode_start_with_dataSources,
    do_keystead_mode_stop,
    do_enable_log,
    do_set_user_route_from_config,
    get_platform_route_constraint,
    do_set_platform_route_constraint,
    clear_inactive_routes,
    restart_route,
    save_application_mode,
    get_application_mode,
    get_latest_version,
    do_platform_user_login,
    do_platform_user_response_mfa,
    do_platform_user_logout,
    do_platform_user_sso_login,
    do_platform_user_sso_get_token,
    get_platform_user_info,
    get_platform_latest_version,
    get_user_services_accesses,
    do_platform_user_signup,
};

std::string_view toString(RPCContentType type);
std::string_view toString(RPCErrorClass errorClass);
std::string_view toString(RPCProcedureName procedure);
template <> std::optional<RPCContentType> fromString<RPCContentType>(std::string_view name);
template <> std::optional<RPCErrorClass> fromString<RPCErrorClass>(std::string_view name);
template <> std::optional<RPCProcedureName> fromString<RPCProcedureName>(std::string_view name);

// Parses one line of JSON. Reading, copying and writing JSON recurse over its nesting, so a line
// nested without bound could overflow the stack; nesting deeper than any message of the protocol
// is refused, and so is a byte-order mark, which belongs at most to the start of the stream.
// Throws DecodingError.
nlohmann::ordered_json parseJsonLine(std::string_view line);

// One outgoing procedure request.
struct RPCRequestWrapper {
    QString reqId;
    RPCProcedureName procedure;
    nlohmann::ordered_json data;

    // The compact one-line JSON text, keys in the order reqId, type, procedure, data; no terminator.
    std::string serialize() const;
};

// One incoming line: a procedure response or a pushed event.
struct RPCResponseWrapper {
    QString reqId;
    RPCContentType type;
    std::optional<nlohmann::ordered_json> data;
    std::optional<RPCErrorClass> errorClass;

    // Throws DecodingError when the line is not an envelope.
    static RPCResponseWrapper deserialize(std::string_view line);
    // The type named by the first "type" key of the line's outermost object, read only that far: a
    // handler that wants one type skips a large response of the other without building its JSON.
    // None when the line is no object or no member is named there. deserialize alone says whether
    // the line is an envelope.
    static std::optional<RPCContentType> peekType(std::string_view line);
    // The text under the first "reqId" key of the line's outermost object, read only that far and
    // within the nesting that deserialize allows: it names the request that a line answers even when
    // the rest of the line cannot be read.
    static std::optional<QString> peekReqId(std::string_view line);
};

// A procedure request: which procedure to call and its payload object.
class IProcedureRequest {
public:
    virtual ~IProcedureRequest() = default;
    virtual RPCProcedureName name() const = 0;
    virtual nlohmann::ordered_json toJson() const = 0;
};

// A procedure response record, built from the response data as received.
class IProcedureResponse {
public:
    explicit IProcedureResponse(nlohmann::ordered_json responseData)
        : m_data(std::make_shared<const nlohmann::ordered_json>(std::move(responseData)))
    {
    }
    virtual ~IProcedureResponse() = default;
    virtual nlohmann::ordered_json toJson() const = 0;

    // Shared and never changed, so that records may keep their parts of it without copying them.
    const std::shared_ptr<const nlohmann::ordered_json> &sharedData() const { return m_data; }

private:
    std::shared_ptr<const nlohmann::ordered_json> m_data;

public:
    const nlohmann::ordered_json &data = *m_data;
};
