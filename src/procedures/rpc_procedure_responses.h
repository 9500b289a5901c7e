#pragma once

#include "models/application_mode.h"
#include "models/base_model.h"
#include "models/node_model.h"
#include "models/platform_route_constraint.h"
#include "models/route_model.h"
#include "models/sdk_config_model.h"
#include "models/service_info_model.h"
#include "models/sign_in_model.h"
#include "models/tenant_access_model.h"
#include "models/user_model.h"
#include "models/version_model.h"
#include "shared/rpc_common.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

// The answer to a route start: the new route's id, or -1 when no route was started.
struct RouteStartResponse {
    // Throws RecordDecodingError unless "routeId" is an integer.
    explicit RouteStartResponse(const nlohmann::ordered_json &json);

    nlohmann::ordered_json toJson() const;

    qint64 routeId;
};

// A response without a result.
class PEmptyResponse : public IProcedureResponse {
public:
    using IProcedureResponse::IProcedureResponse;
    nlohmann::ordered_json toJson() const override { return nlohmann::ordered_json::object(); }
};

using PSetConnSettingsResponse = PEmptyResponse;
using PSetSDKConfigResponse = PEmptyResponse;
using PStopRouteResponse = PEmptyResponse;
using PRestartServiceResponse = PEmptyResponse;
using PSetLoggingResponse = PEmptyResponse;
using PSetPlatformRoutesResponse = PEmptyResponse;
using PClearInactiveRoutesResponse = PEmptyResponse;
using PRestartRouteResponse = PEmptyResponse;
using PSaveApplicationModeResponse = PEmptyResponse;
using PUserLogoutResponse = PEmptyResponse;
using PUserSignupResponse = PEmptyResponse;

// A response whose whole data object is one record.
template <typename Result> class PRecordResponse : public IProcedureResponse {
public:
    explicit PRecordResponse(nlohmann::ordered_json responseData)
        : IProcedureResponse(std::move(responseData))
        , result(read(data))
    {
    }
    nlohmann::ordered_json toJson() const override { return result.toJson(); }

    Result result;

private:
    static Result read(const nlohmann::ordered_json &json)
    {
        if constexpr (requires { Result::fromJson(json); })
            return Result::fromJson(json);
        else if constexpr (requires { Result::fromJSON(json); })
            return Result::fromJSON(json);
        else
            return Result(json);
    }
};

using PServiceInfoResponse = PRecordResponse<ServiceInfo>;
using PGetConnSettingsResponse = PRecordResponse<VeltraneSDKConnSettings>;
using PGetSDKConfigResponse = PRecordResponse<SDKConfig>;
using PStartRouteResponse = PRecordResponse<RouteStartResponse>;
using PStartUserRouteInfoFromConfigResponse = PRecordResponse<RouteStartResponse>;
using PGetLogResponse = PRecordResponse<ServiceLog>;
using PGetLatestVersionResponse = PRecordResponse<VeltraneVersion>;
using PUserLoginResponse = PRecordResponse<PlatformSigninResponse>;
using PUserResponseMFAResponse = PRecordResponse<PlatformSigninResponse>;
using PUserLoginWithSSOResponse = PRecordResponse<SSOSession>;
using PUserSSOGetTokenResponse = PRecordResponse<SSOGetTokenResponse>;
using PUserInfoResponse = PRecordResponse<VeltraneUser>;

// A response whose result is the array of records under one key.
template <typename Record> class PRecordListResponse : public IProcedureResponse {
public:
    PRecordListResponse(nlohmann::ordered_json responseData, std::string_view listKey);
    nlohmann::ordered_json toJson() const override;

    QList<Record> result;

private:
    std::string_view m_key;
};

// A node list. The operator runs far fewer nodes than kMaxNodes; a longer list is cut there, before
// its records are built, so that an absurd one can neither exhaust memory nor hold up the screens
// that show it.
class PGetNodeListResponse : public PRecordListResponse<VeltraneNode> {
public:
    static constexpr std::size_t kMaxNodes = 5000;

    explicit PGetNodeListResponse(nlohmann::ordered_json responseData)
        : PGetNodeListResponse(listSize(responseData), std::move(responseData))
    {
    }

    // How many nodes the daemon listed, those cut off included.
    const std::size_t listed;

private:
    PGetNodeListResponse(std::size_t listedNodes, nlohmann::ordered_json &&responseData)
        : PRecordListResponse(boundedList(std::move(responseData)), "list")
        , listed(listedNodes)
    {
    }

    static std::size_t listSize(const nlohmann::ordered_json &responseData);
    static nlohmann::ordered_json boundedList(nlohmann::ordered_json responseData);
};

class PGetAllRoutesResponse : public PRecordListResponse<VeltraneRoute> {
public:
    explicit PGetAllRoutesResponse(nlohmann::ordered_json responseData)
        : PRecordListResponse(std::move(responseData), "routes")
    {
    }
};

class PUserAccessesResponse : public PRecordListResponse<VeltraneTenantAccess> {
public:
    explicit PUserAccessesResponse(nlohmann::ordered_json responseData)
        : PRecordListResponse(std::move(responseData), "list")
    {
    }
};

// A response whose result is the array under one key, each element in its text form.
class PTextListResponse : public IProcedureResponse {
public:
    PTextListResponse(nlohmann::ordered_json responseData, std::string_view listKey);
    nlohmann::ordered_json toJson() const override;

    QStringList result;

private:
    std::string_view m_key;
};

class PGetNodeCountryListResponse : public PTextListResponse {
public:
    explicit PGetNodeCountryListResponse(nlohmann::ordered_json responseData)
        : PTextListResponse(std::move(responseData), "list")
    {
    }
};

class PGetDataSourceResponse : public PTextListResponse {
public:
    explicit PGetDataSourceResponse(nlohmann::ordered_json responseData)
        : PTextListResponse(std::move(responseData), "list")
    {
    }
};

// A response whose result is the flag under one key; missing or null is false.
class PFlagResponse : public IProcedureResponse {
public:
    PFlagResponse(nlohmann::ordered_json responseData, std::string_view flagKey);
    nlohmann::ordered_json toJson() const override;

    bool result;

private:
    std::string_view m_key;
};

class PStartKeysteadModeResponse : public PFlagResponse {
public:
    explicit PStartKeysteadModeResponse(nlohmann::ordered_json responseData)
        : PFlagResponse(std::move(responseData), "startResponse")
    {
    }
};

class PStartKeysteadWithDataSourcesResponse : public PFlagResponse {
public:
    explicit PStartKeysteadWithDataSourcesResponse(nlohmann::ordered_json responseData)
        : PFlagResponse(std::move(responseData), "startResponse")
    {
    }
};

class PStopKeysteadModeResponse : public PFlagResponse {
public:
    explicit PStopKeysteadModeResponse(nlohmann::ordered_json responseData)
        : PFlagResponse(std::move(responseData), "keysteadStopResponse")
    {
    }
};

// The route under "route", or none once the daemon no longer has it.
class PGetRouteResponse : public IProcedureResponse {
public:
    explicit PGetRouteResponse(nlohmann::ordered_json responseData);
    nlohmann::ordered_json toJson() const override;

    std::optional<VeltraneRoute> result;
};

// The stored platform routes by their integer key; the wire object's keys are decimal texts.
class PGetPlatformRoutesResponse : public IProcedureResponse {
public:
    explicit PGetPlatformRoutesResponse(nlohmann::ordered_json responseData);
    nlohmann::ordered_json toJson() const override;

    QMap<qint64, VeltranePlatformRouteConstraint> result;
    // The entries that could not be read; one damaged definition keeps none of the others from the user.
    std::vector<RecordDecodingError> rejected;
};

// The saved application mode; none saved reads as Umbral Access.
class PGetApplicationModeResponse : public IProcedureResponse {
public:
    explicit PGetApplicationModeResponse(nlohmann::ordered_json responseData);
    nlohmann::ordered_json toJson() const override;

    ApplicationMode result;
};

// Builds the response record of `procedure` from the data of a successful response. The record is
// chosen by the procedure that was asked, never by what the data holds. Throws RecordDecodingError
// when the data is not an object or the record cannot be built from it.
std::unique_ptr<IProcedureResponse> parseRPCResponse(RPCProcedureName procedure, nlohmann::ordered_json data);

// parseRPCResponse for a caller that knows the record type of its procedure.
template <typename Response>
std::unique_ptr<Response> parseRPCResponseAs(RPCProcedureName procedure, nlohmann::ordered_json data)
{
    std::unique_ptr<IProcedureResponse> response = parseRPCResponse(procedure, std::move(data));
    if (!dynamic_cast<Response *>(response.get()))
        throw std::logic_error("A procedure was read into a record of another procedure");
    return std::unique_ptr<Response>(static_cast<Response *>(response.release()));
}
