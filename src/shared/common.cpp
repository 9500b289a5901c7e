/*
 * Maps each route status to its member name and back, with one switch serving both directions.
 */
#include "shared/common.h"

namespace {

constexpr std::string_view userRouteStatusName(UserRouteStatus member)
{
    switch (member) {
    case UserRouteStatus::PENDING_START:
        return "PENDING_START";
    case UserRouteStatus::ROUTE_ACTIVE:
        return "ROUTE_ACTIVE";
    case UserRouteStatus::PENDING_STOP:
        return "PENDING_STOP";
    case UserRouteStatus::ROUTE_INACTIVE:
        return "ROUTE_INACTIVE";
    case UserRouteStatus::RECONNECTING:
        return "RECONNECTING";
    case UserRouteStatus::RECONNECTING_WITH_KILLSW:
        return "RECONNECTING_WITH_KILLSW";
    case UserRouteStatus::PENDING_RECONNECTION:
        return "PENDING_RECONNECTION";
    }
    // Reached for a value outside the enumeration, such as one cast from an integer. The switch
    // has no default label, so a compiler that warns about unhandled members can point out a new
    // one.
    return {};
}

} // namespace

std::string_view toString(UserRouteStatus status)
{
    return enumName(userRouteStatusName(status));
}

template <> std::optional<UserRouteStatus> fromString<UserRouteStatus>(std::string_view name)
{
    return enumFromName<UserRouteStatus>(userRouteStatusName, name);
}
