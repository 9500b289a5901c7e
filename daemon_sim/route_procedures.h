#pragma once

#include "procedure_table.h"
#include "route_engine.h"
#include "scenario.h"
#include "sim_state.h"

// Node lists, routes, and the stored platform route definitions.
class RouteProcedures {
public:
    RouteProcedures(const Scenario &scenario, SimState &state, RouteEngine &engine);

    void registerInto(ProcedureTable &table);
    // Starts the signed-in account's platform routes marked start-on-boot, as a daemon does when it
    // comes up, and records each started route in its definition.
    void startBootRoutes();

private:
    nlohmann::ordered_json nodeList(const nlohmann::ordered_json &data) const;
    nlohmann::ordered_json nodeCountries() const;
    nlohmann::ordered_json startRoute(const nlohmann::ordered_json &data);
    nlohmann::ordered_json startFromConfig(const nlohmann::ordered_json &data);
    nlohmann::ordered_json stopRoute(const nlohmann::ordered_json &data);
    nlohmann::ordered_json restartRoute(const nlohmann::ordered_json &data);
    nlohmann::ordered_json platformRoutes() const;
    nlohmann::ordered_json setPlatformRoute(const nlohmann::ordered_json &data);
    void requireSignedIn() const;

    const Scenario &m_scenario;
    SimState &m_state;
    RouteEngine &m_engine;
};
