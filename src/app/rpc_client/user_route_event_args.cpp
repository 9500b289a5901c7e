/*
 * Turns the JSON data of a pushed event into a typed route-status event, or into nothing when its
 * kind, id or status does not fit.
 */
#include "app/rpc_client/user_route_event_args.h"

#include <limits>
#include <string>

std::optional<UserRouteEventArgs> UserRouteEventArgs::fromJson(const nlohmann::ordered_json &data)
{
    if (!data.is_object())
        return std::nullopt;
    const auto type = data.find("type");
    const auto routeId = data.find("routeId");
    const auto status = data.find("status");
    // Each iterator is compared with end() before it is dereferenced, so the order of these tests
    // matters.
    if (type == data.end() || *type != "UserRouteStatus" || routeId == data.end() || !routeId->is_number_integer()
        || status == data.end() || !status->is_string())
        return std::nullopt;
    const auto member = fromString<UserRouteStatus>(status->get_ref<const std::string &>());
    // An id past the signed 64-bit range names no route of ours.
    const bool outOfRange
        = routeId->is_number_unsigned() && routeId->get<quint64>() > quint64(std::numeric_limits<qint64>::max());
    // An id of 9223372036854775808 is one past the signed maximum and would otherwise turn
    // negative in the get below.
    if (!member || outOfRange)
        return std::nullopt;
    return UserRouteEventArgs {routeId->get<qint64>(), *member};
}
