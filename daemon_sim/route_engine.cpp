#include "route_engine.h"

#include "runtime/log_desktop.h"

using json = nlohmann::ordered_json;

RouteEngine::RouteEngine(const Scenario &scenario, SimState &state, QObject *parent)
    : QObject(parent)
    , m_scenario(scenario)
    , m_state(state)
    , m_picker(scenario.nodes())
{
}

RouteEngine::~RouteEngine() = default;

int RouteEngine::startPrivacy(const json &constraint)
{
    return add(Route {0, false, m_picker.pick(constraint), json(), UserRouteStatus::PENDING_START, nullptr});
}

int RouteEngine::startTunnel(const json &service)
{
    const bool active = service.is_object() && service.contains("status") && service.at("status").is_object()
        && service.at("status").value("active", false);
    if (!active) {
        logger().info("Tunnel refused: the service is offline");
        return -1;
    }
    return add(Route {0, true, std::nullopt, service, UserRouteStatus::PENDING_START, nullptr});
}

int RouteEngine::add(Route route)
{
    route.id = m_state.takeRouteId();
    route.timer = std::make_unique<QTimer>();
    route.timer->setSingleShot(true);
    const int id = route.id;
    Route &stored = m_routes.emplace(id, std::move(route)).first->second;
    logger().info(QStringLiteral("Route %1 starting").arg(id));
    setStatus(stored, UserRouteStatus::PENDING_START);
    scheduleStatus(stored, m_scenario.timings().routeStart, UserRouteStatus::ROUTE_ACTIVE);
    return id;
}

bool RouteEngine::stop(int routeId)
{
    const auto found = m_routes.find(routeId);
    if (found == m_routes.end())
        return false;
    Route &route = found->second;
    if (route.status == UserRouteStatus::ROUTE_INACTIVE || route.status == UserRouteStatus::PENDING_STOP)
        return true;
    setStatus(route, UserRouteStatus::PENDING_STOP);
    scheduleStatus(route, m_scenario.timings().routeStop, UserRouteStatus::ROUTE_INACTIVE);
    return true;
}

bool RouteEngine::restart(int routeId)
{
    const auto found = m_routes.find(routeId);
    if (found == m_routes.end())
        return false;
    setStatus(found->second, UserRouteStatus::PENDING_START);
    scheduleStatus(found->second, m_scenario.timings().routeStart, UserRouteStatus::ROUTE_ACTIVE);
    return true;
}

bool RouteEngine::loseLink(int routeId)
{
    const auto found = m_routes.find(routeId);
    if (found == m_routes.end() || found->second.status != UserRouteStatus::ROUTE_ACTIVE)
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
    std::erase_if(m_routes, [](const auto &entry) { return entry.second.status == UserRouteStatus::ROUTE_INACTIVE; });
}

std::optional<json> RouteEngine::routeJson(int routeId) const
{
    const auto found = m_routes.find(routeId);
    if (found == m_routes.end())
        return std::nullopt;
    return toJson(found->second);
}

json RouteEngine::allRoutesJson() const
{
    json routes = json::array();
    for (const auto &[id, route] : m_routes)
        routes.push_back(toJson(route));
    return routes;
}

void RouteEngine::setStatus(Route &route, UserRouteStatus status)
{
    route.timer->stop();
    route.status = status;
    logger().info(
        QStringLiteral("Route %1 is now %2").arg(route.id).arg(QString::fromStdString(routeStatusName(status))));
    emit statusChanged(route.id, status);
}

void RouteEngine::scheduleStatus(Route &route, std::chrono::milliseconds delay, UserRouteStatus status)
{
    route.timer->disconnect(this);
    const int id = route.id;
    connect(route.timer.get(), &QTimer::timeout, this, [this, id, status] {
        const auto found = m_routes.find(id);
        if (found != m_routes.end())
            setStatus(found->second, status);
    });
    route.timer->start(delay);
}

json RouteEngine::toJson(const Route &route)
{
    const auto address
        = [&](std::string RouteNodes::*field) { return route.nodes ? json((*route.nodes).*field) : json(); };
    return {{"id", route.id}, {"pu1", address(&RouteNodes::pu1)}, {"pu2", address(&RouteNodes::pu2)},
        {"ps1", address(&RouteNodes::ps1)}, {"ps2", address(&RouteNodes::ps2)}, {"pr", address(&RouteNodes::pr)},
        {"status", routeStatusName(route.status)}, {"service", route.tunnel ? route.service : json()},
        {"mode", route.tunnel ? "tunnel" : "privacy"}};
}
