#include "shared/common.h"

namespace {

constexpr std::array<std::string_view, 7> kUserRouteStatusNames {
    "PENDING_START",
    "ROUTE_ACTIVE",
    "PENDING_STOP",
    "ROUTE_INACTIVE",
    "RECONNECTING",
    "RECONNECTING_WITH_KILLSW",
    "PENDING_RECONNECTION",
};

} // namespace

std::string_view toString(UserRouteStatus status)
{
    return enumName(kUserRouteStatusNames, status);
}

template <> std::optional<UserRouteStatus> fromString<UserRouteStatus>(std::string_view name)
{
    return enumFromName<UserRouteStatus>(kUserRouteStatusNames, name);
}
