#pragma once

#include "shared/utils.h"

#include <string_view>

// The state of one route as the daemon reports it.
enum class UserRouteStatus {
    PENDING_START,
    ROUTE_ACTIVE,
    PENDING_STOP,
    ROUTE_INACTIVE,
    RECONNECTING,
    RECONNECTING_WITH_KILLSW,
    PENDING_RECONNECTION,
};

std::string_view toString(UserRouteStatus status);
template <> std::optional<UserRouteStatus> fromString<UserRouteStatus>(std::string_view name);
