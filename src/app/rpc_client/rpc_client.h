#pragma once

#include "app/rpc_client/request_cancellation.h"
#include "app/rpc_client/user_route_event_args.h"
#include "procedures/rpc_procedure_requests.h"
#include "procedures/rpc_procedure_responses.h"
#include "runtime/rpc_desktop.h"
#include "shared/multicast_event.h"
#include "shared/request_abandoned.h"
#include "shared/rpc_common.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class EventChannelDesktop;
class MethodChannelDesktop;

// The one way the program talks to the daemon: procedure requests over the method channel, and
// route-status events from the event channel to the subscribers of the route-status event.
class RPCClient {
public:
    // The program's client. Tests may make their own.
    static RPCClient &instance();

    RPCClient();
    // Closes first.
    ~RPCClient();
    RPCClient(const RPCClient &) = delete;
    RPCClient &operator=(const RPCClient &) = delete;

    // Creates the channels on `transport` and connects it; fails when the transport cannot start.
    QCoro::Task<> start(std::shared_ptr<RPCTransport> transport);
    // Stops the transport's delivery of lines.
    QCoro::Task<> stop();
    // Back to idle: the transport stops delivering, the route-status subscribers are removed, and
    // requests still waiting are abandoned (they end with RequestAbandoned).
    void reset();
    // Resets, and ends at once the requests still waiting on any connection, retired ones too: their
    // callers unwind now, while everything they may touch is still alive.
    void close();

    MulticastEvent<UserRouteEventArgs> &routeStatusEvent() { return m_routeStatusEvent; }
    // What a caller makes of the data object of a successful response. It runs where the response is
    // decoded, maybe off the interface thread, so it may touch nothing shared.
    using DataReader = std::function<std::any(nlohmann::ordered_json data)>;

    // Called once each time the daemon connection is lost, before the client resets itself.
    void setConnectionLostHandler(std::function<void()> handler) { m_connectionLost = std::move(handler); }

    // Sends `request` and returns the response's data object. Throws VeltraneAPIException,
    // VeltraneSDKException or VeltraneServiceError as the daemon reports, DecodingError for a
    // response that cannot be read, GeneralError when not started, and RequestAbandoned when the
    // connection goes, or `cancellation` gives the request up, before the response comes.
    QCoro::Task<nlohmann::ordered_json> _makeRPCRequest(
        const IProcedureRequest &request, std::shared_ptr<RequestCancellation> cancellation = {});
    // Requests of the current connection still waiting for their responses.
    qsizetype waitingRequestCount() const;

    // The typed operations, one per procedure the program sends. Each returns the record of its
    // procedure's response and throws as _makeRPCRequest does, or RecordDecodingError when the
    // response data does not fit that record.
    QCoro::Task<ServiceInfo> getServiceInfo();
    QCoro::Task<QList<VeltraneNode>> getListVnodes();
    QCoro::Task<QList<VeltraneNode>> getListMaster();
    QCoro::Task<QList<VeltraneNode>> getListHolo();
    QCoro::Task<> setConnectionSettings(VeltraneSDKConnSettings settings);
    QCoro::Task<SDKConfig> getSDKConfig();
    QCoro::Task<> setSDKConfig(SDKConfig config);
    QCoro::Task<QList<VeltraneRoute>> getAllRoutes();
    // None once the daemon no longer has the route.
    QCoro::Task<std::optional<VeltraneRoute>> getRoute(
        qint64 routeId, std::shared_ptr<RequestCancellation> cancellation = {});
    QCoro::Task<RouteStartResponse> startPrivacyRoute(VeltraneRouteConstraint routeConstraint);
    QCoro::Task<RouteStartResponse> startTunnelRoute(VeltraneTenantAccess service);
    QCoro::Task<RouteStartResponse> startPrivacyRouteFromConfig(VeltranePlatformRouteConstraint constraint);
    QCoro::Task<> stopRoute(qint64 routeId);
    QCoro::Task<> stopRoutes(qint64 routeId);
    // Stops every route the daemon lists, all at once. Every stop is sent even when some fail; the
    // first failure is thrown once all have ended.
    QCoro::Task<> stopAllRoutes();
    QCoro::Task<> restartRoute(qint64 routeId);
    QCoro::Task<> clearInactiveRoutes();
    QCoro::Task<QMap<qint64, VeltranePlatformRouteConstraint>> getPlatformRoute();
    // A missing constraint or key is sent as null.
    QCoro::Task<> setPlatformRoute(SetPlatformConstraintCommand command,
        std::optional<VeltranePlatformRouteConstraint> constraint = std::nullopt,
        std::optional<qint64> key = std::nullopt);
    QCoro::Task<QStringList> getDataSources();
    QCoro::Task<ServiceLog> getServiceLog();
    QCoro::Task<> restartService();
    QCoro::Task<> saveApplicationMode(ApplicationMode mode);
    QCoro::Task<ApplicationMode> getApplicationMode();
    QCoro::Task<VeltraneVersion> getLatestVersion();
    QCoro::Task<PlatformSigninResponse> userSignin(QString email, QString password);
    QCoro::Task<PlatformSigninResponse> userResponseMFA(QString mfaId, QString code);
    QCoro::Task<> userSignout();
    QCoro::Task<SSOSession> userSSOLogin(QString email);
    QCoro::Task<SSOGetTokenResponse> userSSOGetToken(QString sessionId);
    QCoro::Task<VeltraneUser> getCurrentUser();
    QCoro::Task<QList<VeltraneTenantAccess>> getUserUmbralServices();
    // Sends nothing: opens the sign-up page of the operator's web console in the browser.
    QCoro::Task<> userSignup();

private:
    // Sends `request` and returns what `read` makes of its response data; throws as _makeRPCRequest.
    QCoro::Task<std::any> exchange(
        const IProcedureRequest &request, DataReader read, std::shared_ptr<RequestCancellation> cancellation = {});
    // Sends `request` and reads the response data into the record of the request's procedure.
    template <typename Response>
    QCoro::Task<std::shared_ptr<Response>> call(
        const IProcedureRequest &request, std::shared_ptr<RequestCancellation> cancellation = {});

    void handleEvent(const nlohmann::ordered_json &data);
    void handleEventStreamDone();
    void retireConnection();
    void releaseRetired();

    MulticastEvent<UserRouteEventArgs> m_routeStatusEvent;
    std::function<void()> m_connectionLost;
    std::shared_ptr<RPCTransport> m_transport;
    std::unique_ptr<MethodChannelDesktop> channelMethod;
    std::unique_ptr<EventChannelDesktop> m_eventChannel;
    // Counts connections, so callbacks of a retired one are recognised and ignored.
    quint64 m_generation = 0;

    struct RetiredConnection {
        std::shared_ptr<RPCTransport> transport;
        std::unique_ptr<MethodChannelDesktop> channelMethod;
        std::unique_ptr<EventChannelDesktop> eventChannel;
    };
    // Connections retired but not yet released; their channels still hold the requests that wait.
    std::vector<RetiredConnection> m_retired;
    // Carries the release of retired connections to the event loop; a release still queued when the
    // client goes is dropped with it.
    QObject m_releaser;
};

// `text` whole up to 120 characters; otherwise its first 120 and "... (truncated)".
QString truncateString(const QString &text);
