#pragma once

#include <string>

// Statuses a route moves through, written on the wire by member name.
enum class UserRouteStatus {
    PENDING_START,
    ROUTE_ACTIVE,
    PENDING_STOP,
    ROUTE_INACTIVE,
    RECONNECTING,
    RECONNECTING_WITH_KILLSW,
    PENDING_RECONNECTION,
};

std::string routeStatusName(UserRouteStatus status);
