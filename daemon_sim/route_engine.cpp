/*
 * Moves each route through its life as a record in a map keyed by id, paired with one single-shot
 * timer that carries it to its next status. A start makes room, takes an id and enters the map as
 * PENDING_START; stops, restarts and lost links then set a passing status at once and schedule the
 * lasting one. Status changes go through setStatus, which cancels the waiting move, so
 * scheduleStatus has to come after it. The timers need a running Qt event loop.
 */
#include "route_engine.h"

#include "sim_failure.h"

#include "runtime/log_desktop.h"

#include <algorithm>

using json = nlohmann::ordered_json;

// Scenario and state are held by reference and must outlive the engine.
RouteEngine::RouteEngine(const Scenario &scenario, SimState &state, QObject *parent)
    : QObject(parent)
    , m_scenario(scenario)
    , m_state(state)
    , m_picker(scenario.nodes())
{
}

RouteEngine::~RouteEngine() = default;

qint64 RouteEngine::startPrivacy(const VeltraneRouteConstraint &constraint)
{
    // Room comes before the pick, so a full engine refuses without picking; a pick that throws has
    // still cost the surplus of old inactive routes.
    makeRoomForStart();
    return add(m_picker.pick(constraint));
}

qint64 RouteEngine::startTunnel(const VeltraneTenantAccess &service)
{
    // Checked before making room: an offline service answers -1 even when the engine is full, and
    // evicts nothing.
    if (!service.active) {
        logger().info(QStringLiteral("Tunnel to %1 refused: the service is offline").arg(service.nickname));
        return -1;
    }
    makeRoomForStart();
    VeltraneRoute record;
    record.mode = VeltraneMode::tunnel;
    record.service = service;
    return add(std::move(record));
}

// Listeners connected directly hear PENDING_START for the new id before the caller receives it.
qint64 RouteEngine::add(VeltraneRoute record)
{
    record.id = m_state.takeRouteId();
    const qint64 id = record.id;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    // References into a std::map survive later inserts, so this one holds until the route itself
    // is erased.
    Route &route = m_routes.emplace(id, Route {std::move(record), std::move(timer)}).first->second;
    logger().info(QStringLiteral("Route %1 starting").arg(id));
    setStatus(route, UserRouteStatus::PENDING_START);
    scheduleStatus(route, m_scenario.timings().routeStart, UserRouteStatus::ROUTE_ACTIVE);
    return id;
}

// Runs before the new route is added. With 256 routes not down it throws and forgets nothing; with
// 70 down it forgets the 6 with the lowest ids.
void RouteEngine::makeRoomForStart()
{
    const auto down = [](const auto &entry) { return entry.second.record.status == UserRouteStatus::ROUTE_INACTIVE; };
    const auto downCount = std::size_t(std::count_if(m_routes.begin(), m_routes.end(), down));
    if (m_routes.size() - downCount >= kMaxRunningRoutes) {
        logger().log(LogLevel::warning, QStringLiteral("Route start refused: %1 routes run").arg(kMaxRunningRoutes));
        throw SimFailure::sdk(VeltraneSDKError::system_error, "too many routes");
    }
    // Ids grow with every start, so the oldest routes come first.
    std::size_t excess = downCount > kMaxInactiveRoutes ? downCount - kMaxInactiveRoutes : 0;
    // No end check is needed: excess is smaller than the number of routes that are down, so it
    // reaches 0 first.
    for (auto route = m_routes.begin(); excess > 0;) {
        if (down(*route)) {
            route = m_routes.erase(route);
            --excess;
        } else {
            ++route;
        }
    }
}

bool RouteEngine::stop(qint64 routeId)
{
    const auto found = m_routes.find(routeId);
    if (found == m_routes.end())
        return false;
    Route &route = found->second;
    const UserRouteStatus status = route.record.status;
    // Already down or stopping counts as success, and leaving early keeps a repeated stop from
    // restarting the delay.
    if (status == UserRouteStatus::ROUTE_INACTIVE || status == UserRouteStatus::PENDING_STOP)
        return true;
    setStatus(route, UserRouteStatus::PENDING_STOP);
    scheduleStatus(route, m_scenario.timings().routeStop, UserRouteStatus::ROUTE_INACTIVE);
    return true;
}

// Accepts a route in any status, also one that is down, and keeps its id.
bool RouteEngine::restart(qint64 routeId)
{
    const auto found = m_routes.find(routeId);
    if (found == m_routes.end())
        return false;
    setStatus(found->second, UserRouteStatus::PENDING_START);
    scheduleStatus(found->second, m_scenario.timings().routeStart, UserRouteStatus::ROUTE_ACTIVE);
    return true;
}

bool RouteEngine::loseLink(qint64 routeId)
{
    const auto found = m_routes.find(routeId);
    if (found == m_routes.end() || found->second.record.status != UserRouteStatus::ROUTE_ACTIVE)
        return false;
    Route &route = found->second;
    if (!m_state.autoReconnect()) {
        setStatus(route, UserRouteStatus::ROUTE_INACTIVE);
        return true;
    }
    setStatus(route, m_state.killSwitch() ? UserRouteStatus::RECONNECTING_WITH_KILLSW : UserRouteStatus::RECONNECTING);
    scheduleStatus(route, m_scenario.timings().reconnect, UserRouteStatus::ROUTE_ACTIVE);
    return true;
}

void RouteEngine::clearInactive()
{
    std::erase_if(
        m_routes, [](const auto &entry) { return entry.second.record.status == UserRouteStatus::ROUTE_INACTIVE; });
}

std::optional<json> RouteEngine::routeJson(qint64 routeId) const
{
    const auto found = m_routes.find(routeId);
    if (found == m_routes.end())
        return std::nullopt;
    return found->second.record.toJson();
}

json RouteEngine::allRoutesJson() const
{
    json routes = json::array();
    for (const auto &[id, route] : m_routes)
        routes.push_back(route.record.toJson());
    return routes;
}

// Announces last, so a slot that reads the route back sees the new status.
void RouteEngine::setStatus(Route &route, UserRouteStatus status)
{
    route.timer->stop();
    route.record.status = status;
    const std::string_view name = toString(status);
    logger().info(QStringLiteral("Route %1 is now %2")
                      .arg(route.record.id)
                      .arg(QString::fromUtf8(name.data(), qsizetype(name.size()))));
    emit statusChanged(route.record.id, status);
}

void RouteEngine::scheduleStatus(Route &route, std::chrono::milliseconds delay, UserRouteStatus status)
{
    // Without this the connection of an earlier move would stay, and one timeout would apply both
    // statuses.
    route.timer->disconnect(this);
    const qint64 id = route.record.id;
    // Captures the id, not the route, and looks it up again when the timer fires.
    connect(route.timer.get(), &QTimer::timeout, this, [this, id, status] {
        const auto found = m_routes.find(id);
        if (found != m_routes.end())
            setStatus(found->second, status);
    });
    // Even a delay of 0 waits for the event loop, so the caller finishes before the status moves.
    route.timer->start(delay);
}
