#pragma once

#include "shared/common.h"

#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <optional>

// One route-status event pushed by the daemon.
struct UserRouteEventArgs {
    qint64 routeId;
    UserRouteStatus status;

    // The route-status event an event's data holds; none for data of another kind, and for a
    // route-status event without an id of ours or a known status.
    static std::optional<UserRouteEventArgs> fromJson(const nlohmann::ordered_json &data);

    nlohmann::ordered_json toJson() const
    {
        return {{"type", "UserRouteStatus"}, {"routeId", routeId}, {"status", toString(status)}};
    }

    bool operator==(const UserRouteEventArgs &) const = default;
};
