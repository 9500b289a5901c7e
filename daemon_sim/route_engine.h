#pragma once

#include "node_picker.h"
#include "route_status.h"
#include "scenario.h"
#include "sim_state.h"

#include <QObject>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>

// The routes the daemon runs. Each route moves through its statuses on timers, and every change of
// status is announced with statusChanged.
class RouteEngine : public QObject {
    Q_OBJECT
public:
    RouteEngine(const Scenario &scenario, SimState &state, QObject *parent = nullptr);
    ~RouteEngine() override;

    // Starts a route through five hops that honour `constraint`; returns its id. Throws SimFailure.
    int startPrivacy(const nlohmann::ordered_json &constraint);
    // Starts a tunnel to one tenant service; returns its id, or -1 for a service that is offline.
    int startTunnel(const nlohmann::ordered_json &service);
    // Each returns false for a route id the engine does not hold.
    bool stop(int routeId);
    bool restart(int routeId);
    // A lost link on an active route: reconnecting, with or without the kill switch, when automatic
    // reconnection is on; otherwise the route goes down. False when the route is not active.
    bool loseLink(int routeId);
    void clearInactive();

    std::optional<nlohmann::ordered_json> routeJson(int routeId) const;
    nlohmann::ordered_json allRoutesJson() const;

signals:
    void statusChanged(int routeId, UserRouteStatus status);

private:
    struct Route {
        int id;
        bool tunnel;
        std::optional<RouteNodes> nodes;
        nlohmann::ordered_json service;
        UserRouteStatus status = UserRouteStatus::PENDING_START;
        std::unique_ptr<QTimer> timer;
    };

    int add(Route route);
    void setStatus(Route &route, UserRouteStatus status);
    // Moves the route to `status` after `delay`, replacing any move still waiting.
    void scheduleStatus(Route &route, std::chrono::milliseconds delay, UserRouteStatus status);
    static nlohmann::ordered_json toJson(const Route &route);

    const Scenario &m_scenario;
    SimState &m_state;
    NodePicker m_picker;
    std::map<int, Route> m_routes;
};
