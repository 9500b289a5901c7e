/*
 * Turns typed calls into procedure requests and their responses into records. An operation builds
 * a request object and awaits call, which gives exchange a reader that parses the response data
 * into the record type; the operation then hands back the record's result, or nothing when only
 * success matters. Two differ: stopAllRoutes combines a listing with many concurrent stops, and
 * userSignup opens a web page without any request. Failures travel as exceptions out of the
 * awaited call, and start must have run first, since exchange throws GeneralError without a method
 * channel.
 */
#include "app/rpc_client/rpc_client.h"

#include "config/config.h"
#include "runtime/log_desktop.h"
#include "runtime/open_url_in_browser.h"

#include <exception>
#include <vector>

namespace {

// Stops one route, keeping its failure in `firstError` unless an earlier one is already there.
QCoro::Task<> stopKeepingFirstError(RPCClient &client, qint64 routeId, std::exception_ptr &firstError)
{
    // Nothing may escape from here: stopAllRoutes awaits these tasks one after another, and a
    // throw would end its loop before the remaining stops were awaited.
    try {
        co_await client.stopRoute(routeId);
    } catch (...) {
        if (!firstError)
            firstError = std::current_exception();
    }
}

// The nodes of one list; cutting an absurdly long one is worth a warning.
QList<VeltraneNode> nodesOf(const std::shared_ptr<PGetNodeListResponse> &response)
{
    // The record's listed count is compared with what was kept: listed 5000 with 1000 kept logs a
    // cut, while equal counts log nothing.
    if (response->listed > std::size_t(response->result.size()))
        logger().log(LogLevel::warning,
            QStringLiteral("A node list of %1 nodes was cut to its first %2")
                .arg(response->listed)
                .arg(response->result.size()));
    // Moves the list out of the shared record, which is why the sizes are read above; the caller
    // must not use the record's result afterwards.
    return std::move(response->result);
}

} // namespace

template <typename Response>
QCoro::Task<std::shared_ptr<Response>> RPCClient::call(
    const IProcedureRequest &request, std::shared_ptr<RequestCancellation> cancellation)
{
    // Captures the procedure by value and not the request, because the reader may run on the
    // decoding thread. What the parsing throws is kept there and rethrown to the caller by
    // exchange.
    DataReader readRecord = [procedure = request.name()](nlohmann::ordered_json data) {
        // std::any can hold only copyable types and any_cast needs the exact type back, so the
        // stored type is spelled out as shared_ptr<Response>, matching the cast below.
        return std::any(std::shared_ptr<Response>(parseRPCResponseAs<Response>(procedure, std::move(data))));
    };
    std::any record = co_await exchange(request, std::move(readRecord), std::move(cancellation));
    co_return std::any_cast<std::shared_ptr<Response> &&>(std::move(record));
}

QCoro::Task<ServiceInfo> RPCClient::getServiceInfo()
{
    co_return (co_await call<PServiceInfoResponse>(PServiceInfoRequest()))->result;
}

QCoro::Task<QList<VeltraneNode>> RPCClient::getListVnodes()
{
    co_return nodesOf(co_await call<PGetNodeListResponse>(PGetNodeListRequest(VeltraneNodeCompat::pu)));
}

QCoro::Task<QList<VeltraneNode>> RPCClient::getListMaster()
{
    co_return nodesOf(co_await call<PGetNodeListResponse>(PGetNodeListRequest(VeltraneNodeCompat::master)));
}

QCoro::Task<QList<VeltraneNode>> RPCClient::getListHolo()
{
    co_return nodesOf(co_await call<PGetNodeListResponse>(PGetNodeListRequest(VeltraneNodeCompat::zurazavu)));
}

QCoro::Task<> RPCClient::setConnectionSettings(VeltraneSDKConnSettings settings)
{
    // The empty record is still awaited and parsed, so an error from the daemon or an unreadable
    // response throws here instead of passing for success.
    co_await call<PSetConnSettingsResponse>(PSetConnSettingsRequest(settings));
}

QCoro::Task<SDKConfig> RPCClient::getSDKConfig()
{
    co_return (co_await call<PGetSDKConfigResponse>(PGetSDKConfigRequest()))->result;
}

QCoro::Task<> RPCClient::setSDKConfig(SDKConfig config)
{
    co_await call<PSetSDKConfigResponse>(PSetSDKConfigRequest(config));
}

QCoro::Task<QList<VeltraneRoute>> RPCClient::getAllRoutes()
{
    co_return (co_await call<PGetAllRoutesResponse>(PGetAllRoutesRequest()))->result;
}

QCoro::Task<std::optional<VeltraneRoute>> RPCClient::getRoute(
    qint64 routeId, std::shared_ptr<RequestCancellation> cancellation)
{
    // An empty optional is a normal answer from the daemon; a request given up through the token
    // throws RequestAbandoned instead.
    co_return (co_await call<PGetRouteResponse>(PGetRouteRequest(routeId), std::move(cancellation)))->result;
}

QCoro::Task<RouteStartResponse> RPCClient::startPrivacyRoute(VeltraneRouteConstraint routeConstraint)
{
    co_return (co_await call<PStartRouteResponse>(PStartRouteRequest(std::move(routeConstraint))))->result;
}

QCoro::Task<RouteStartResponse> RPCClient::startTunnelRoute(VeltraneTenantAccess service)
{
    co_return (co_await call<PStartRouteResponse>(PStartRouteRequest(std::move(service))))->result;
}

QCoro::Task<RouteStartResponse> RPCClient::startPrivacyRouteFromConfig(VeltranePlatformRouteConstraint constraint)
{
    co_return (co_await call<PStartUserRouteInfoFromConfigResponse>(
                   PStartUserRouteInfoFromConfigRequest(std::move(constraint))))
        ->result;
}

QCoro::Task<> RPCClient::stopRoute(qint64 routeId)
{
    co_await call<PStopRouteResponse>(PStopRouteRequest(routeId));
}

QCoro::Task<> RPCClient::stopRoutes(qint64 routeId)
{
    co_await stopRoute(routeId);
}

QCoro::Task<> RPCClient::stopAllRoutes()
{
    // The stops cover this snapshot only: a route started after the daemon answered is not among
    // them. If the listing itself fails, its error leaves here and no stop is sent.
    const QList<VeltraneRoute> routes = co_await getAllRoutes();
    // Shared by reference with every task below, so it has to stay in this frame until all of them
    // have ended.
    std::exception_ptr firstError;
    std::vector<QCoro::Task<>> stops;
    stops.reserve(std::size_t(routes.size()));
    // A QCoro task runs as soon as it is created, up to its first suspension, so this loop sends
    // all the stops before any of them is awaited.
    for (const VeltraneRoute &route : routes)
        stops.push_back(stopKeepingFirstError(*this, route.id, firstError));
    // Awaited in list order, though failures are kept in the order they happen: if the third route
    // fails before the first, the third one's error is thrown, after every stop has ended.
    for (QCoro::Task<> &stop : stops)
        co_await std::move(stop);
    if (firstError)
        std::rethrow_exception(firstError);
}

QCoro::Task<> RPCClient::restartRoute(qint64 routeId)
{
    co_await call<PRestartRouteResponse>(PRestartRouteRequest(routeId));
}

QCoro::Task<> RPCClient::clearInactiveRoutes()
{
    co_await call<PClearInactiveRoutesResponse>(PClearInactiveRoutesRequest());
}

QCoro::Task<QMap<qint64, VeltranePlatformRouteConstraint>> RPCClient::getPlatformRoute()
{
    const auto response = co_await call<PGetPlatformRoutesResponse>(PGetPlatformRoutesRequest());
    // An entry that cannot be read costs only itself: it is logged and the readable routes are
    // still returned.
    for (const RecordDecodingError &error : response->rejected)
        logger().error(QStringLiteral("A stored platform route cannot be read and is left out"), LogError(error));
    co_return response->result;
}

QCoro::Task<> RPCClient::setPlatformRoute(SetPlatformConstraintCommand command,
    std::optional<VeltranePlatformRouteConstraint> constraint, std::optional<qint64> key)
{
    co_await call<PSetPlatformRoutesResponse>(PSetPlatformRoutesRequest(command, std::move(constraint), key));
}

QCoro::Task<QStringList> RPCClient::getDataSources()
{
    co_return (co_await call<PGetDataSourceResponse>(PGetDataSourceRequest()))->result;
}

QCoro::Task<ServiceLog> RPCClient::getServiceLog()
{
    co_return (co_await call<PGetLogResponse>(PGetLogRequest()))->result;
}

QCoro::Task<> RPCClient::restartService()
{
    co_await call<PRestartServiceResponse>(PRestartServiceRequest());
}

QCoro::Task<> RPCClient::saveApplicationMode(ApplicationMode mode)
{
    co_await call<PSaveApplicationModeResponse>(PSaveApplicationModeRequest(mode));
}

QCoro::Task<ApplicationMode> RPCClient::getApplicationMode()
{
    co_return (co_await call<PGetApplicationModeResponse>(PGetApplicationModeRequest()))->result;
}

QCoro::Task<VeltraneVersion> RPCClient::getLatestVersion()
{
    co_return (co_await call<PGetLatestVersionResponse>(PGetLatestVersionRequest()))->result;
}

QCoro::Task<PlatformSigninResponse> RPCClient::userSignin(QString email, QString password)
{
    // exchange logs the payload before sending it and masks only the keys in kRequestSecrets, so a
    // new secret field in a request needs its key added there.
    co_return (co_await call<PUserLoginResponse>(PUserLoginRequest(std::move(email), std::move(password))))->result;
}

QCoro::Task<PlatformSigninResponse> RPCClient::userResponseMFA(QString mfaId, QString code)
{
    co_return (co_await call<PUserResponseMFAResponse>(PUserResponseMFARequest(std::move(mfaId), std::move(code))))
        ->result;
}

QCoro::Task<> RPCClient::userSignout()
{
    co_await call<PUserLogoutResponse>(PUserLogoutRequest());
}

QCoro::Task<SSOSession> RPCClient::userSSOLogin(QString email)
{
    co_return (co_await call<PUserLoginWithSSOResponse>(PUserLoginWithSSORequest(std::move(email))))->result;
}

QCoro::Task<SSOGetTokenResponse> RPCClient::userSSOGetToken(QString sessionId)
{
    co_return (co_await call<PUserSSOGetTokenResponse>(PUserSSOGetTokenRequest(std::move(sessionId))))->result;
}

QCoro::Task<VeltraneUser> RPCClient::getCurrentUser()
{
    co_return (co_await call<PUserInfoResponse>(PUserInfoRequest()))->result;
}

QCoro::Task<QList<VeltraneTenantAccess>> RPCClient::getUserUmbralServices()
{
    co_return (co_await call<PUserAccessesResponse>(PUserAccessesRequest()))->result;
}

QCoro::Task<> RPCClient::userSignup()
{
    openUrlInBrowser(
        QString::fromUtf8(Config::WEB_CONSOLE_URL) + QStringLiteral("/auth/signup"), WebSchemes::httpOrHttps);
    // Makes this function a coroutine, as its Task return type requires; there is nothing to
    // await, so the page is opened during the call itself.
    co_return;
}
