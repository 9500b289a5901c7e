#pragma once

#include "node_picker.h"
#include "scenario.h"
#include "sim_state.h"

#include "models/route_model.h"
#include "models/tenant_access_model.h"
#include "shared/common.h"

#include <QObject>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>

// The routes the daemon runs. Each route moves through its statuses on timers, and every change of
// status is announced with statusChanged. A route that went down is kept, for get_route and
// get_all_routes, until it is cleared or until too many newer ones went down after it.
class RouteEngine : public QObject {
    Q_OBJECT
public:
    // Starts beyond this many routes that are not down fail.
    static constexpr std::size_t kMaxRunningRoutes = 256;
    // Routes that went down beyond this many are forgotten at the next start, the oldest first.
    static constexpr std::size_t kMaxInactiveRoutes = 64;

    RouteEngine(const Scenario &scenario, SimState &state, QObject *parent = nullptr);
    ~RouteEngine() override;

    // Starts a route through five hops that honour `constraint`; returns its id. Throws SimFailure, also
    // when kMaxRunningRoutes run already.
    qint64 startPrivacy(const VeltraneRouteConstraint &constraint);
    // Starts a tunnel to one tenant service; returns its id, or -1 for a service that is offline.
    // Throws SimFailure when kMaxRunningRoutes run already.
    qint64 startTunnel(const VeltraneTenantAccess &service);
    // Each returns false for a route id the engine does not hold.
    bool stop(qint64 routeId);
    bool restart(qint64 routeId);
    // A lost link on an active route: reconnecting, with or without the kill switch, when automatic
    // reconnection is on; otherwise the route goes down. False when the route is not active.
    bool loseLink(qint64 routeId);
    void clearInactive();

    std::optional<nlohmann::ordered_json> routeJson(qint64 routeId) const;
    nlohmann::ordered_json allRoutesJson() const;

signals:
    void statusChanged(qint64 routeId, UserRouteStatus status);

private:
    struct Route {
        VeltraneRoute record;
        std::unique_ptr<QTimer> timer;
    };

    qint64 add(VeltraneRoute record);
    // Forgets the oldest routes that went down beyond kMaxInactiveRoutes, and refuses a start beyond
    // kMaxRunningRoutes.
    void makeRoomForStart();
    void setStatus(Route &route, UserRouteStatus status);
    // Moves the route to `status` after `delay`, replacing any move still waiting.
    void scheduleStatus(Route &route, std::chrono::milliseconds delay, UserRouteStatus status);

    const Scenario &m_scenario;
    SimState &m_state;
    NodePicker m_picker;
    std::map<qint64, Route> m_routes;
};
