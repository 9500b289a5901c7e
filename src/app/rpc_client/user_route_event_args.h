#pragma once

#include "shared/common.h"

#include <QtGlobal>

#include <nlohmann/json.hpp>

// One route-status event pushed by the daemon.
struct UserRouteEventArgs {
    qint64 routeId;
    UserRouteStatus status;

    nlohmann::ordered_json toJson() const
    {
        return {{"type", "UserRouteStatus"}, {"routeId", routeId}, {"status", toString(status)}};
    }

    bool operator==(const UserRouteEventArgs &) const = default;
};
