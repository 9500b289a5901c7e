#pragma once

#include "models/route_model.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

// The daemon's routes by route identifier, kept in the order in which they were first stored: that
// order decides which route counts as "first". The daemon runs a handful of routes, so a flat list
// beats any index.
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

private:
    std::vector<Entry>::iterator find(qint64 routeId)
    {
        return std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.first == routeId; });
    }

    std::vector<Entry> m_entries;
};
