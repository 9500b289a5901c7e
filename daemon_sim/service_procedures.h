#pragma once

#include "procedure_table.h"
#include "scenario.h"
#include "sim_state.h"

#include <functional>
#include <string>

// The daemon's self-description, its settings, the application mode, versions, data sources, the
// capture mode and the restart.
class ServiceProcedures {
public:
    // `restartService` is called once the restart request has been answered.
    ServiceProcedures(
        const Scenario &scenario, SimState &state, std::string buildId, std::function<void()> restartService);

    void registerInto(ProcedureTable &table);

private:
    nlohmann::ordered_json serviceInfo() const;
    nlohmann::ordered_json setSdkConfig(const nlohmann::ordered_json &data);
    nlohmann::ordered_json saveApplicationMode(const nlohmann::ordered_json &data);
    nlohmann::ordered_json serviceLog() const;

    const Scenario &m_scenario;
    SimState &m_state;
    std::string m_buildId;
    std::function<void()> m_restartService;
};
