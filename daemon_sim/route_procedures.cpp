/*
 * Answers the node, route and platform route requests by registering one handler per procedure in
 * the dispatch table. A handler reads its fields from the request data, asks the scenario, the
 * state or the engine, and wraps the result in a JSON object; a refusal leaves as a thrown
 * SimFailure. Starting routes and touching stored platform routes need a signed-in account, while
 * listing, stopping, restarting and clearing do not. Boot starts skip the table and go from the
 * stored definitions straight to the engine.
 */
#include "route_procedures.h"

#include "request_data.h"
#include "sim_failure.h"

#include "models/platform_route_constraint.h"
#include "runtime/log_desktop.h"

#include <algorithm>

using json = nlohmann::ordered_json;

namespace {

SimFailure noSuchRoute(qint64 routeId)
{
    return SimFailure::sdk(VeltraneSDKError::internal_error, "no route " + std::to_string(routeId));
}

} // namespace

RouteProcedures::RouteProcedures(const Scenario &scenario, SimState &state, RouteEngine &engine)
    : m_scenario(scenario)
    , m_state(state)
    , m_engine(engine)
{
}

// The handlers capture this, so the object must stay at its address for as long as the table may
// call them.
void RouteProcedures::registerInto(ProcedureTable &table)
{
    table.add(RPCProcedureName::get_nodes_list, [this](const json &data) { return nodeList(data); });
    table.add(RPCProcedureName::get_nodes_country, [this](const json &) { return nodeCountries(); });
    table.add(RPCProcedureName::get_all_routes, [this](const json &) {
        return json {{"routes", m_engine.allRoutesJson()}};
    });
    // An id the engine does not hold gives a null route here, whereas stopping or restarting it
    // fails.
    table.add(RPCProcedureName::get_route, [this](const json &data) {
        const auto route = m_engine.routeJson(request_data::integer(data, "routeId"));
        return json {{"route", route ? *route : json()}};
    });
    table.add(RPCProcedureName::do_route_start, [this](const json &data) { return startRoute(data); });
    table.add(
        RPCProcedureName::do_set_user_route_from_config, [this](const json &data) { return startFromConfig(data); });
    table.add(RPCProcedureName::do_route_stop, [this](const json &data) { return stopRoute(data); });
    table.add(RPCProcedureName::restart_route, [this](const json &data) { return restartRoute(data); });
    table.add(RPCProcedureName::clear_inactive_routes, [this](const json &) {
        m_engine.clearInactive();
        return json::object();
    });
    table.add(RPCProcedureName::get_platform_route_constraint, [this](const json &) { return platformRoutes(); });
    table.add(RPCProcedureName::do_set_platform_route_constraint,
        [this](const json &data) { return setPlatformRoute(data); });
}

// Keeps the scenario's order. A known type that no node belongs to gives an empty list; an unknown
// one fails.
json RouteProcedures::nodeList(const json &data) const
{
    const std::string name = request_data::text(data, "type");
    const auto kind = fromString<VeltraneNodeCompat>(name);
    if (!kind)
        throw SimFailure::generic("unknown node list " + name);
    json list = json::array();
    for (const ScenarioNode &entry : m_scenario.nodes()) {
        if (std::find(entry.kinds.begin(), entry.kinds.end(), *kind) != entry.kinds.end())
            list.push_back(entry.node.toJson());
    }
    return {{"list", list}};
}

// Lists each country once, in order of first appearance: nodes in A, B, A give A, B. The
// comparison is exact, so two spellings that differ in case count as two countries.
json RouteProcedures::nodeCountries() const
{
    QStringList countries;
    for (const ScenarioNode &entry : m_scenario.nodes()) {
        if (!countries.contains(entry.node.country))
            countries.append(entry.node.country);
    }
    json list = json::array();
    for (const QString &country : countries)
        list.push_back(country.toStdString());
    return {{"list", list}};
}

// An offline tunnel service is not a failure: the engine's -1 goes out as the routeId, and the
// client has to look for it.
json RouteProcedures::startRoute(const json &data)
{
    requireSignedIn();
    const std::string name = request_data::text(data, "mode");
    const auto mode = fromString<VeltraneMode>(name);
    // An unrecognised name leaves mode empty, which equals neither value, so it falls through both
    // branches to the failure at the end.
    if (mode == VeltraneMode::privacy)
        return {
            {"routeId", m_engine.startPrivacy(VeltraneRouteConstraint(request_data::object(data, "routeConstraint")))}};
    if (mode == VeltraneMode::tunnel)
        return {{"routeId", m_engine.startTunnel(VeltraneTenantAccess(request_data::object(data, "service")))}};
    throw SimFailure::generic("unknown route mode " + name);
}

// The definition is decoded first, so a malformed one fails, while a well-formed one with an
// unknown data source gets routeId -1. The source must match an entry of the scenario exactly, and
// an empty list refuses every source.
json RouteProcedures::startFromConfig(const json &data)
{
    requireSignedIn();
    const VeltranePlatformRouteConstraint definition(request_data::object(data, "multiRouteConstraints"));
    const json &offered = m_scenario.dataSources();
    if (std::find(offered.begin(), offered.end(), definition.dataSource.toStdString()) == offered.end()) {
        // Nothing to capture from: no route is started.
        logger().info(QStringLiteral("Platform route refused: no data source %1").arg(definition.dataSource));
        return {{"routeId", -1}};
    }
    return {{"routeId", m_engine.startPrivacy(definition.veltraneRouteConstraint, RouteOrigin::platform)}};
}

json RouteProcedures::stopRoute(const json &data)
{
    const qint64 id = request_data::integer(data, "routeId");
    if (!m_engine.stop(id))
        throw noSuchRoute(id);
    return json::object();
}

json RouteProcedures::restartRoute(const json &data)
{
    const qint64 id = request_data::integer(data, "routeID");
    if (!m_engine.restart(id))
        throw noSuchRoute(id);
    return json::object();
}

// JSON object keys are text, so the definition stored under 3 is sent under "3". With nothing
// stored the answer holds an empty object, not null.
json RouteProcedures::platformRoutes() const
{
    requireSignedIn();
    json stored = json::object();
    for (const auto &[key, definition] : m_state.platformRoutes())
        stored[std::to_string(key)] = definition;
    return {{"platformRouteConstraint", stored}};
}

// Clears, deletes or adds stored definitions only; routes already running in the engine are left
// as they are.
json RouteProcedures::setPlatformRoute(const json &data)
{
    requireSignedIn();
    const std::string name = request_data::text(data, "command");
    const auto command = fromString<SetPlatformConstraintCommand>(name);
    if (!command)
        throw SimFailure::generic("unknown platform route command " + name);
    switch (*command) {
    case SetPlatformConstraintCommand::deleteAll:
        m_state.deleteAllPlatformRoutes();
        break;
    case SetPlatformConstraintCommand::delete_:
        m_state.deletePlatformRoute(request_data::integer(data, "key"));
        break;
    // Decoding and encoding again means that a definition its record type cannot read fails before
    // anything is stored. startBootRoutes reads the stored form back with RouteDecoding {true}, so
    // change the two together.
    case SetPlatformConstraintCommand::add: {
        const VeltranePlatformRouteConstraint definition(
            request_data::object(data, "platformrouteConstraint"), RouteDecoding {true});
        m_state.putPlatformRoute(request_data::integer(data, "key"), definition.toJson(RouteEncoding {true}));
        break;
    }
    }
    return json::object();
}

// Returns once the routes are started, without waiting for them to become active; the engine's
// timers do the rest.
void RouteProcedures::startBootRoutes()
{
    // Walks a copy, because putPlatformRoute writes to the state while the loop runs.
    const SimState::PlatformRoutes routes = m_state.platformRoutes();
    for (const auto &[key, stored] : routes) {
        try {
            const VeltranePlatformRouteConstraint definition(stored, RouteDecoding {true});
            if (!definition.startOnBoot)
                continue;
            // Only the id is filled in, so the recorded route tells which engine route belongs to
            // the definition and says nothing of its hops or progress.
            VeltraneRoute route;
            route.id = m_engine.startPrivacy(definition.veltraneRouteConstraint, RouteOrigin::platform);
            // Starting from the stored JSON keeps its other keys; a Route left by an earlier boot
            // is overwritten with the new id.
            json updated = stored;
            updated["Route"] = route.toJson();
            m_state.putPlatformRoute(key, std::move(updated));
            logger().info(QStringLiteral("Platform route %1 started on boot as route %2").arg(key).arg(route.id));
        } catch (const std::exception &error) {
            // One route that cannot start keeps none of the others from starting.
            logger().error(QStringLiteral("Cannot start platform route %1 on boot").arg(key), LogError(error));
        }
    }
}

// Handlers that need an account call this first, so a signed-out client gets ERR_AUTH_REQUIRED
// whatever its data looks like.
void RouteProcedures::requireSignedIn() const
{
    if (!m_state.signedInEmail())
        throw SimFailure::platform(VeltraneAPIError::ERR_AUTH_REQUIRED, QStringLiteral("Nobody is signed in."));
}
