#include "service_procedures.h"

#include "request_data.h"
#include "sim_failure.h"

#include <QTimer>

using json = nlohmann::ordered_json;

ServiceProcedures::ServiceProcedures(
    const Scenario &scenario, SimState &state, std::string buildId, std::function<void()> restartService)
    : m_scenario(scenario)
    , m_state(state)
    , m_buildId(std::move(buildId))
    , m_restartService(std::move(restartService))
{
}

void ServiceProcedures::registerInto(ProcedureTable &table)
{
    const json none = json::object();
    table.add("get_service_info", [this](const json &) { return serviceInfo(); });
    table.add("get_connection_settings", [this](const json &) {
        return json {{"autoReconnect", m_state.autoReconnect()}, {"killSwitch", m_state.killSwitch()}};
    });
    table.add("do_set_connection_settings", [this, none](const json &data) {
        m_state.setConnectionSettings(
            request_data::flag(data, "autoReconnect"), request_data::flag(data, "killSwitch"));
        return none;
    });
    table.add("get_sdk_config", [this](const json &) { return m_state.sdkConfig(); });
    table.add("do_set_sdk_config", [this](const json &data) { return setSdkConfig(data); });
    table.add("get_log", [this](const json &) { return serviceLog(); });
    table.add("do_enable_log", [this, none](const json &) {
        m_state.setDebugLog(true);
        return none;
    });
    table.add("do_restart_service", [this, none](const json &) {
        // The answer is written before the connections close.
        QTimer::singleShot(0, m_restartService);
        return none;
    });
    table.add("get_data_source", [this](const json &) { return json {{"list", m_scenario.dataSources()}}; });
    table.add("do_keystead_mode_start", [](const json &) { return json {{"startResponse", true}}; });
    table.add("do_keystead_mode_start_with_dataSources", [](const json &) { return json {{"startResponse", true}}; });
    table.add("do_keystead_mode_stop", [](const json &) { return json {{"keysteadStopResponse", true}}; });
    table.add("save_application_mode", [this](const json &data) { return saveApplicationMode(data); });
    table.add("get_application_mode", [this](const json &) {
        return json {{"applicationMode", m_state.applicationMode().value_or("umbralAccess")}};
    });
    table.add("get_latest_version", [this](const json &) { return m_scenario.latestVersion(); });
    table.add("get_platform_latest_version", [this](const json &) { return m_scenario.latestVersion(); });
}

json ServiceProcedures::serviceInfo() const
{
    const auto &preBootError = m_scenario.preBootError();
    return {{"preBootError", preBootError ? json(*preBootError) : json()}, {"ciCommitSHA", m_buildId}};
}

json ServiceProcedures::setSdkConfig(const json &data)
{
    const std::string logLevel = request_data::text(data, "logLevel");
    const json port = data.value("sdkNodePort", json());
    if (!port.is_null() && !port.is_number_integer())
        throw SimFailure::generic("request data needs an integer or null under \"sdkNodePort\"");
    m_state.setSdkConfig({{"logLevel", logLevel}, {"sdkNodePort", port}});
    return json::object();
}

json ServiceProcedures::saveApplicationMode(const json &data)
{
    const std::string mode = request_data::text(data, "applicationMode");
    if (mode != "umbralAccess" && mode != "umbralServices" && mode != "shroudPlatform")
        throw SimFailure::generic("unknown application mode " + mode);
    m_state.setApplicationMode(mode);
    return json::object();
}

json ServiceProcedures::serviceLog() const
{
    const std::string content = "rarezudov-sim build " + m_buildId + "\nengine log level "
        + m_state.sdkConfig().value("logLevel", std::string()) + "\ndebug log " + (m_state.debugLog() ? "on" : "off")
        + "\n";
    return {{"content", content}, {"platform", "linux"}};
}
