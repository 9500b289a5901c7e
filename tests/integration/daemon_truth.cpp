/*
 * Builds a snapshot of the hosted daemon from several queries and answers questions about its
 * routes. The route list arrives as text from a control command, while the stored platform routes
 * and the configuration come as objects from direct calls. The snapshot does not follow the daemon
 * afterwards, so a later comparison needs a new read.
 */
#include "daemon_truth.h"

#include <stdexcept>

using Json = nlohmann::ordered_json;

namespace {

// The value of a control command's "ok <value>" answer.
std::string answerValue(const std::string &command, const std::string &answer)
{
    // The prefix must stand at the very start: "ok []" yields "[]", and another answer throws with
    // the command in the message.
    if (answer.rfind("ok ", 0) != 0)
        throw std::runtime_error("control command " + command + " answered " + answer);
    return answer.substr(3);
}

} // namespace

DaemonTruth DaemonTruth::read(HostedDaemon &daemon)
{
    DaemonTruth truth;
    truth.settled = daemon.isSettled();
    for (const Json &entry : Json::parse(answerValue("routes", daemon.control("routes"))))
        truth.routes.push_back({entry.at("origin").get<std::string>(), VeltraneRoute(entry.at("route"))});
    // Kept in a variable because items() refers to the object it is called on, which must outlive
    // the loop.
    const Json stored = daemon.platformRoutes();
    for (const auto &[key, definition] : stored.items())
        truth.platformRoutes.insert(std::stoll(key), VeltranePlatformRouteConstraint(definition, RouteDecoding {true}));
    truth.config = daemon.sdkConfig();
    return truth;
}

UserRouteStatus DaemonTruth::status(qint64 routeId) const
{
    for (const Route &entry : routes) {
        if (entry.route.id == routeId)
            return entry.route.status;
    }
    return UserRouteStatus::ROUTE_INACTIVE;
}

std::vector<VeltraneRoute> DaemonTruth::live(const std::string &origin) const
{
    std::vector<VeltraneRoute> found;
    for (const Route &entry : routes) {
        if (entry.origin == origin && entry.route.status != UserRouteStatus::ROUTE_INACTIVE)
            found.push_back(entry.route);
    }
    return found;
}
