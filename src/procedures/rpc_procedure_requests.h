/*
 * Defines the typed requests a caller builds to ask the daemon for something. The procedure is
 * fixed as a template argument and returned by name(), while toJson() gives the payload. Requests
 * without arguments share one template and differ only by alias; the others take their arguments
 * in the constructor, hold them in public fields and turn them into JSON when toJson() is called,
 * so a field changed before then changes what is sent. The answer is read by parseRPCResponse,
 * which picks the record by the same procedure name.
 */
#pragma once

#include "models/application_mode.h"
#include "models/node_model.h"
#include "models/platform_route_constraint.h"
#include "models/route_constraint_model.h"
#include "models/sdk_config_model.h"
#include "models/tenant_access_model.h"
#include "shared/rpc_common.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <variant>

// A request of one fixed procedure; subclasses give the payload.
template <RPCProcedureName Procedure> class ProcedureRequest : public IProcedureRequest {
public:
    // Comes from the template argument, so an object cannot change its procedure after it is
    // built.
    RPCProcedureName name() const override { return Procedure; }
};

// A request whose payload is an empty object.
template <RPCProcedureName Procedure> class PEmptyRequest : public ProcedureRequest<Procedure> {
public:
    nlohmann::ordered_json toJson() const override { return nlohmann::ordered_json::object(); }
};

using PServiceInfoRequest = PEmptyRequest<RPCProcedureName::get_service_info>;
using PGetSDKConfigRequest = PEmptyRequest<RPCProcedureName::get_sdk_config>;
using PGetAllRoutesRequest = PEmptyRequest<RPCProcedureName::get_all_routes>;
using PGetLogRequest = PEmptyRequest<RPCProcedureName::get_log>;
using PRestartServiceRequest = PEmptyRequest<RPCProcedureName::do_restart_service>;
using PGetDataSourceRequest = PEmptyRequest<RPCProcedureName::get_data_source>;
using PGetPlatformRoutesRequest = PEmptyRequest<RPCProcedureName::get_platform_route_constraint>;
using PClearInactiveRoutesRequest = PEmptyRequest<RPCProcedureName::clear_inactive_routes>;
using PGetApplicationModeRequest = PEmptyRequest<RPCProcedureName::get_application_mode>;
using PGetLatestVersionRequest = PEmptyRequest<RPCProcedureName::get_latest_version>;
using PUserLogoutRequest = PEmptyRequest<RPCProcedureName::do_platform_user_logout>;
using PUserInfoRequest = PEmptyRequest<RPCProcedureName::get_platform_user_info>;
using PUserAccessesRequest = PEmptyRequest<RPCProcedureName::get_user_services_accesses>;

// Asks for the nodes of one type. PGetNodeListResponse reads the answer and keeps at most 5000 of
// them.
class PGetNodeListRequest : public ProcedureRequest<RPCProcedureName::get_nodes_list> {
public:
    explicit PGetNodeListRequest(VeltraneNodeCompat nodeType)
        : type(nodeType)
    {
    }
    nlohmann::ordered_json toJson() const override;

    VeltraneNodeCompat type;
};

// The settings' own JSON is the whole payload, with no key around it; the answer carries no
// result.
class PSetConnSettingsRequest : public ProcedureRequest<RPCProcedureName::do_set_connection_settings> {
public:
    explicit PSetConnSettingsRequest(VeltraneSDKConnSettings connSettings)
        : settings(connSettings)
    {
    }
    nlohmann::ordered_json toJson() const override { return settings.toJson(); }

    VeltraneSDKConnSettings settings;
};

// Like PSetConnSettingsRequest, sends the record's own JSON as the whole payload.
class PSetSDKConfigRequest : public ProcedureRequest<RPCProcedureName::do_set_sdk_config> {
public:
    explicit PSetSDKConfigRequest(SDKConfig sdkConfig)
        : config(sdkConfig)
    {
    }
    nlohmann::ordered_json toJson() const override { return config.toJson(); }

    SDKConfig config;
};

// Asks for one route by id. The answer may hold no route, so callers must test the optional in
// PGetRouteResponse.
class PGetRouteRequest : public ProcedureRequest<RPCProcedureName::get_route> {
public:
    explicit PGetRouteRequest(qint64 id)
        : routeId(id)
    {
    }
    nlohmann::ordered_json toJson() const override;

    qint64 routeId;
};

// Uses the same payload as PGetRouteRequest; only the procedure name tells the two apart. The
// answer is an empty response, so it does not repeat the id.
class PStopRouteRequest : public ProcedureRequest<RPCProcedureName::do_route_stop> {
public:
    explicit PStopRouteRequest(qint64 id)
        : routeId(id)
    {
    }
    nlohmann::ordered_json toJson() const override;

    qint64 routeId;
};

// Unlike get and stop, the daemon reads this route id under "routeID".
class PRestartRouteRequest : public ProcedureRequest<RPCProcedureName::restart_route> {
public:
    explicit PRestartRouteRequest(qint64 id)
        : routeId(id)
    {
    }
    nlohmann::ordered_json toJson() const override;

    qint64 routeId;
};

// Starts the personal route through a route constraint, or a tunnel to one tenant service.
class PStartRouteRequest : public ProcedureRequest<RPCProcedureName::do_route_start> {
public:
    // The two constructors are the only difference between starting a personal route and a tunnel:
    // the argument's type selects the alternative stored in target.
    explicit PStartRouteRequest(VeltraneRouteConstraint routeConstraint)
        : target(std::move(routeConstraint))
    {
    }
    explicit PStartRouteRequest(VeltraneTenantAccess service)
        : target(std::move(service))
    {
    }
    // "mode" "privacy" with "routeConstraint", or "mode" "tunnel" with the service object as received.
    nlohmann::ordered_json toJson() const override;

    // There is no separate mode field: toJson() derives "mode" from the type held here, so the
    // mode and the object sent with it cannot disagree.
    std::variant<VeltraneRouteConstraint, VeltraneTenantAccess> target;
};

// Starts a route from a platform constraint. The answer is read as a RouteStartResponse, the same
// record as for PStartRouteRequest, so -1 again means that no route was started.
class PStartUserRouteInfoFromConfigRequest : public ProcedureRequest<RPCProcedureName::do_set_user_route_from_config> {
public:
    explicit PStartUserRouteInfoFromConfigRequest(VeltranePlatformRouteConstraint platformConstraint)
        : constraint(std::move(platformConstraint))
    {
    }
    // The constraint without its route, refresh period or start-on-boot flag.
    nlohmann::ordered_json toJson() const override;

    VeltranePlatformRouteConstraint constraint;
};

// Sends a command on the stored platform routes, together with the constraint and key it concerns.
class PSetPlatformRoutesRequest : public ProcedureRequest<RPCProcedureName::do_set_platform_route_constraint> {
public:
    // The caller must pass the constraint and key that the command needs; the three values are
    // stored as given and not checked against each other.
    PSetPlatformRoutesRequest(SetPlatformConstraintCommand platformCommand,
        std::optional<VeltranePlatformRouteConstraint> platformConstraint, std::optional<qint64> routeKey)
        : command(platformCommand)
        , constraint(std::move(platformConstraint))
        , key(routeKey)
    {
    }
    // The constraint is stored with its route data; a missing constraint or key is sent as null.
    nlohmann::ordered_json toJson() const override;

    SetPlatformConstraintCommand command;
    std::optional<VeltranePlatformRouteConstraint> constraint;
    // Sent as a JSON number, whereas PGetPlatformRoutesResponse receives the keys as decimal text
    // and converts them.
    std::optional<qint64> key;
};

// Saves the mode under "applicationMode", the key from which PGetApplicationModeResponse reads it
// back.
class PSaveApplicationModeRequest : public ProcedureRequest<RPCProcedureName::save_application_mode> {
public:
    explicit PSaveApplicationModeRequest(ApplicationMode mode)
        : applicationMode(mode)
    {
    }
    nlohmann::ordered_json toJson() const override;

    ApplicationMode applicationMode;
};

// Signs in with email and password. The answer is read into the same record type as the answer to
// PUserResponseMFARequest, so one handler can serve both steps.
class PUserLoginRequest : public ProcedureRequest<RPCProcedureName::do_platform_user_login> {
public:
    PUserLoginRequest(QString userEmail, QString userPassword)
        : email(std::move(userEmail))
        , password(std::move(userPassword))
    {
    }
    nlohmann::ordered_json toJson() const override;

    QString email;
    QString password;
};

// Answers a second-factor challenge with an authenticator code.
class PUserResponseMFARequest : public ProcedureRequest<RPCProcedureName::do_platform_user_response_mfa> {
public:
    PUserResponseMFARequest(QString challengeId, QString code)
        : mfaId(std::move(challengeId))
        , mfaResponse(std::move(code))
    {
    }
    nlohmann::ordered_json toJson() const override;

    // Identifies the challenge that mfaResponse answers, so the two must belong together.
    QString mfaId;
    QString mfaResponse;
};

// Begins a single sign-on with the email alone. The answer is an SSOSession, not the sign-in
// record that a password login gives.
class PUserLoginWithSSORequest : public ProcedureRequest<RPCProcedureName::do_platform_user_sso_login> {
public:
    explicit PUserLoginWithSSORequest(QString userEmail)
        : email(std::move(userEmail))
    {
    }
    nlohmann::ordered_json toJson() const override;

    QString email;
};

// Asks for the token of a single sign-on session, named by its id; the answer is read as an
// SSOGetTokenResponse.
class PUserSSOGetTokenRequest : public ProcedureRequest<RPCProcedureName::do_platform_user_sso_get_token> {
public:
    explicit PUserSSOGetTokenRequest(QString ssoSessionId)
        : sessionID(std::move(ssoSessionId))
    {
    }
    nlohmann::ordered_json toJson() const override;

    QString sessionID;
};
