#pragma once

#include "app/rpc_client/user_route_event_args.h"
#include "runtime/rpc_desktop.h"
#include "shared/multicast_event.h"
#include "shared/rpc_common.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <span>
#include <string_view>

class EventChannelDesktop;
class MethodChannelDesktop;

// The one way the program talks to the daemon: procedure requests over the method channel, and
// route-status events from the event channel to the subscribers of the route-status event.
class RPCClient {
public:
    // The program's client. Tests may make their own.
    static RPCClient &instance();

    RPCClient();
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

    MulticastEvent<UserRouteEventArgs> &routeStatusEvent() { return m_routeStatusEvent; }
    // Called once each time the daemon connection is lost, before the client resets itself.
    void setConnectionLostHandler(std::function<void()> handler) { m_connectionLost = std::move(handler); }

    // Sends `request` and returns the response's data object. Throws VeltraneAPIException,
    // VeltraneSDKException or VeltraneServiceError as the daemon reports, DecodingError for a
    // response that cannot be read, GeneralError when not started, and RequestAbandoned when the
    // connection goes before the response comes.
    QCoro::Task<nlohmann::ordered_json> _makeRPCRequest(const IProcedureRequest &request);

private:
    void handleEvent(const QString &text);
    void handleEventStreamDone();
    void retireConnection();

    MulticastEvent<UserRouteEventArgs> m_routeStatusEvent;
    std::function<void()> m_connectionLost;
    std::shared_ptr<RPCTransport> m_transport;
    std::unique_ptr<MethodChannelDesktop> channelMethod;
    std::unique_ptr<EventChannelDesktop> m_eventChannel;
    // Counts connections, so callbacks of a retired one are recognised and ignored.
    quint64 m_generation = 0;
};

// `text` whole up to 120 characters; otherwise its first 120 and "... (truncated)".
QString truncateString(const QString &text);

// A copy of `json` in which the value of every key named in `keys`, at any depth, is masked.
nlohmann::ordered_json maskSecrets(nlohmann::ordered_json json, std::span<const std::string_view> keys);
