#pragma once

#include "app/providers/app_route.h"
#include "models/application_mode.h"
#include "models/route_model.h"

#include <QMap>
#include <QString>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

// The daemon's routes by route identifier, kept in the order in which they were first stored: that
// order decides which route counts as "first". The daemon runs a handful of routes, so a flat list
// beats any index. The queries change nothing.
class RouteTable {
public:
    using Entry = std::pair<qint64, VeltraneRoute>;

    // Replaces the route stored under `routeId` in place, or adds it at the end.
    void insertOrAssign(qint64 routeId, VeltraneRoute route)
    {
        if (auto it = find(routeId); it != m_entries.end())
            it->second = std::move(route);
        else
            m_entries.emplace_back(routeId, std::move(route));
    }
    void remove(qint64 routeId)
    {
        if (auto it = find(routeId); it != m_entries.end())
            m_entries.erase(it);
    }
    // Removes the first route whose status is inactive, if any: one per call.
    void removeFirstInactive();
    std::optional<VeltraneRoute> value(qint64 routeId) const
    {
        const auto it
            = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.first == routeId; });
        return it == m_entries.end() ? std::nullopt : std::optional<VeltraneRoute>(it->second);
    }
    void clear() { m_entries.clear(); }

    bool isEmpty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    // Some route's status is other than inactive.
    bool isAnyRouteActive() const;
    // Some service route is stored, whatever its status.
    bool isAnyServiceActive() const;
    // Some route of any kind is active.
    bool isanyShroudPlatformRouteActive() const;
    // The table holds routes and none is inactive.
    bool areAllRoutesActive() const;
    // Routes whose status is other than inactive.
    int getTotalActiveRoutes() const;
    // Every route with a service and no exit node, by service identifier; a later route of the same
    // service replaces an earlier one.
    QMap<QString, VeltraneRoute> getServiceRoutes() const;
    // The privacy route: the first one in table order that is not inactive, or else the first one.
    // The daemon keeps stopped routes until told to clear them, so a live route may follow them.
    std::optional<VeltraneRoute> getPrivacyRoute() const;
    // The privacy route while it is not inactive: the nodes a stopped route used are no longer in use.
    std::optional<VeltraneRoute> getLivePrivacyRoute() const;
    // Whether leaving the mode screen `screen` while `mode` is the application mode would leave that
    // mode's routes up.
    bool routesUpIn(AppRoute screen, ApplicationMode mode) const;

private:
    std::vector<Entry>::iterator find(qint64 routeId)
    {
        return std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.first == routeId; });
    }

    std::vector<Entry> m_entries;
};
