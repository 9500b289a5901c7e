#include "route_procedures.h"

#include "request_data.h"
#include "sim_failure.h"

#include <algorithm>
#include <climits>

using json = nlohmann::ordered_json;

namespace {

constexpr int sdkInternalError = 1010;

int routeId(const json &data, const char *key)
{
    const long long id = request_data::integer(data, key);
    if (id < INT_MIN || id > INT_MAX)
        throw SimFailure::sdk(sdkInternalError, "no route " + std::to_string(id));
    return int(id);
}

} // namespace

RouteProcedures::RouteProcedures(const Scenario &scenario, SimState &state, RouteEngine &engine)
    : m_scenario(scenario)
    , m_state(state)
    , m_engine(engine)
{
}

void RouteProcedures::registerInto(ProcedureTable &table)
{
    table.add("get_nodes_list", [this](const json &data) { return nodeList(data); });
    table.add("get_nodes_country", [this](const json &) { return nodeCountries(); });
    table.add("get_all_routes", [this](const json &) { return json {{"routes", m_engine.allRoutesJson()}}; });
    table.add("get_route", [this](const json &data) {
        const auto route = m_engine.routeJson(routeId(data, "routeId"));
        return json {{"route", route ? *route : json()}};
    });
    table.add("do_route_start", [this](const json &data) { return startRoute(data); });
    table.add("do_set_user_route_from_config", [this](const json &data) { return startFromConfig(data); });
    table.add("do_route_stop", [this](const json &data) { return stopRoute(data); });
    table.add("restart_route", [this](const json &data) { return restartRoute(data); });
    table.add("clear_inactive_routes", [this](const json &) {
        m_engine.clearInactive();
        return json::object();
    });
    table.add("get_platform_route_constraint", [this](const json &) { return platformRoutes(); });
    table.add("do_set_platform_route_constraint", [this](const json &data) { return setPlatformRoute(data); });
}

json RouteProcedures::nodeList(const json &data) const
{
    const std::string kind = request_data::text(data, "type");
    if (kind != "pu" && kind != "master" && kind != "zurazavu")
        throw SimFailure::generic("unknown node list " + kind);
    json list = json::array();
    for (const ScenarioNode &node : m_scenario.nodes()) {
        if (std::find(node.kinds.begin(), node.kinds.end(), kind) != node.kinds.end())
            list.push_back(node.record);
    }
    return {{"list", list}};
}

json RouteProcedures::nodeCountries() const
{
    json list = json::array();
    for (const ScenarioNode &node : m_scenario.nodes()) {
        if (std::find(list.begin(), list.end(), node.country) == list.end())
            list.push_back(node.country);
    }
    return {{"list", list}};
}

json RouteProcedures::startRoute(const json &data)
{
    requireSignedIn();
    const std::string mode = request_data::text(data, "mode");
    if (mode == "privacy")
        return {{"routeId", m_engine.startPrivacy(request_data::object(data, "routeConstraint"))}};
    if (mode == "tunnel")
        return {{"routeId", m_engine.startTunnel(request_data::object(data, "service"))}};
    throw SimFailure::generic("unknown route mode " + mode);
}

json RouteProcedures::startFromConfig(const json &data)
{
    requireSignedIn();
    const json &definition = request_data::object(data, "multiRouteConstraints");
    return {{"routeId", m_engine.startPrivacy(request_data::object(definition, "veltraneRouteConstraint"))}};
}

json RouteProcedures::stopRoute(const json &data)
{
    const int id = routeId(data, "routeId");
    if (!m_engine.stop(id))
        throw SimFailure::sdk(sdkInternalError, "no route " + std::to_string(id));
    return json::object();
}

json RouteProcedures::restartRoute(const json &data)
{
    const int id = routeId(data, "routeID");
    if (!m_engine.restart(id))
        throw SimFailure::sdk(sdkInternalError, "no route " + std::to_string(id));
    return json::object();
}

json RouteProcedures::platformRoutes() const
{
    json stored = json::object();
    for (const auto &[key, definition] : m_state.platformRoutes())
        stored[std::to_string(key)] = definition;
    return {{"platformRouteConstraint", stored}};
}

json RouteProcedures::setPlatformRoute(const json &data)
{
    const std::string command = request_data::text(data, "command");
    if (command == "deleteAll") {
        m_state.deleteAllPlatformRoutes();
    } else if (command == "delete") {
        m_state.deletePlatformRoute(request_data::integer(data, "key"));
    } else if (command == "add") {
        m_state.putPlatformRoute(
            request_data::integer(data, "key"), request_data::object(data, "platformrouteConstraint"));
    } else {
        throw SimFailure::generic("unknown platform route command " + command);
    }
    return json::object();
}

void RouteProcedures::requireSignedIn() const
{
    if (!m_state.signedInEmail())
        throw SimFailure::platform("ERR_AUTH_REQUIRED", "Nobody is signed in.");
}
