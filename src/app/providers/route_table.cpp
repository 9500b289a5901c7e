/*
 * Answers questions about the stored routes by scanning them in table order, with nothing cached,
 * so an answer reflects the table at the time of the call. Two helpers sort routes into service
 * and privacy routes, and no route is both. Most status questions rest on "not inactive", which is
 * wider than "active".
 */
#include "app/providers/route_table.h"

#include <functional>

namespace {

bool isServiceRoute(const VeltraneRoute &route)
{
    // A route with both a service and `pr` is neither kind, since each helper rejects what marks
    // the other. The mode decides only when the marks are missing: tunnel mode with neither counts
    // as a service route.
    return (route.service || route.mode == VeltraneMode::tunnel) && !route.pr;
}

bool isPrivacyRoute(const VeltraneRoute &route)
{
    return (route.pr || route.mode == VeltraneMode::privacy) && !route.service;
}

bool isInactive(const RouteTable::Entry &entry)
{
    return entry.second.status == UserRouteStatus::ROUTE_INACTIVE;
}

} // namespace

void RouteTable::removeFirstInactive()
{
    if (const auto inactive = std::find_if(m_entries.begin(), m_entries.end(), isInactive); inactive != m_entries.end())
        m_entries.erase(inactive);
}

bool RouteTable::isAnyRouteActive() const
{
    return getTotalActiveRoutes() > 0;
}

bool RouteTable::isAnyServiceActive() const
{
    return std::any_of(
        m_entries.begin(), m_entries.end(), [](const Entry &entry) { return isServiceRoute(entry.second); });
}

bool RouteTable::isanyShroudPlatformRouteActive() const
{
    // This asks for exactly ROUTE_ACTIVE; a route in some other status that is not inactive counts
    // for isAnyRouteActive() but not here.
    return std::any_of(m_entries.begin(), m_entries.end(),
        [](const Entry &entry) { return entry.second.status == UserRouteStatus::ROUTE_ACTIVE; });
}

bool RouteTable::areAllRoutesActive() const
{
    // none_of is true for an empty range, so the empty table is ruled out first.
    return !m_entries.empty() && std::none_of(m_entries.begin(), m_entries.end(), isInactive);
}

int RouteTable::getTotalActiveRoutes() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), std::not_fn(isInactive)));
}

QMap<QString, VeltraneRoute> RouteTable::getServiceRoutes() const
{
    QMap<QString, VeltraneRoute> routes;
    for (const auto &[routeId, route] : m_entries) {
        // The service itself is required because its identifier is the key; a tunnel route without
        // one counts in isAnyServiceActive() but is left out here.
        if (route.service && !route.pr)
            routes.insert(route.service->id, route);
    }
    return routes;
}

std::optional<VeltraneRoute> RouteTable::getPrivacyRoute() const
{
    std::optional<VeltraneRoute> first;
    for (const auto &[routeId, route] : m_entries) {
        if (!isPrivacyRoute(route))
            continue;
        // Table order A inactive, B live gives B; A and C both inactive give A, remembered below
        // as the fallback.
        if (route.status != UserRouteStatus::ROUTE_INACTIVE)
            return route;
        if (!first)
            first = route;
    }
    return first;
}

std::optional<VeltraneRoute> RouteTable::getLivePrivacyRoute() const
{
    std::optional<VeltraneRoute> route = getPrivacyRoute();
    // getPrivacyRoute() returns an inactive route only when no privacy route is live, so dropping
    // it here cannot hide a live one.
    if (route && route->status == UserRouteStatus::ROUTE_INACTIVE)
        route.reset();
    return route;
}

bool RouteTable::routesUpIn(AppRoute screen, ApplicationMode mode) const
{
    switch (screen) {
    case AppRoute::umbralAccess:
        // Two screens rely on the same privacy route, so the mode tells whose it is; service
        // routes need no such check.
        return getPrivacyRoute() && mode == ApplicationMode::umbralAccess;
    case AppRoute::umbralServices:
        return isAnyServiceActive();
    case AppRoute::shroudPlatform:
        return getPrivacyRoute() && mode == ApplicationMode::shroudPlatform;
    case AppRoute::loading:
    case AppRoute::signin:
        break;
    }
    return false;
}
