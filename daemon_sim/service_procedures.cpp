/*
 * Fills a procedure table with handlers that answer from the scenario and the state: the scenario
 * is only read, while the setters change the state. A handler gets the request's data as JSON and
 * returns the answer as JSON; a setter that succeeds answers an empty object. The lambdas keep
 * `this`, so the object has to outlive the calls made through the table.
 */
#include "service_procedures.h"

#include "request_data.h"
#include "sim_failure.h"

#include "models/service_info_model.h"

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
    // Handlers copy this local by value, since they run after registerInto() has returned.
    const json none = json::object();
    table.add(RPCProcedureName::get_service_info, [this](const json &) { return serviceInfo(); });
    table.add(RPCProcedureName::get_connection_settings, [this](const json &) {
        return VeltraneSDKConnSettings(m_state.autoReconnect(), m_state.killSwitch()).toJson();
    });
    table.add(RPCProcedureName::do_set_connection_settings, [this, none](const json &data) {
        m_state.setConnectionSettings(
            request_data::flag(data, "autoReconnect"), request_data::flag(data, "killSwitch"));
        return none;
    });
    table.add(RPCProcedureName::get_sdk_config, [this](const json &) { return m_state.sdkConfig().toJson(); });
    table.add(RPCProcedureName::do_set_sdk_config, [this](const json &data) { return setSdkConfig(data); });
    table.add(RPCProcedureName::get_log, [this](const json &) { return serviceLog(); });
    table.add(RPCProcedureName::do_enable_log, [this, none](const json &) {
        m_state.setDebugLog(true);
        return none;
    });
    // The zero-delay timer puts the callback off until control is back in the event loop. Called
    // directly, it would act before this handler had returned its answer.
    table.add(RPCProcedureName::do_restart_service, [this, none](const json &) {
        // The answer is written before the connections close.
        QTimer::singleShot(0, m_restartService);
        return none;
    });
    table.add(RPCProcedureName::get_data_source, [this](const json &) {
        return json {{"list", m_scenario.dataSources()}};
    });
    // The three keystead procedures keep no state: they answer true whatever was started or
    // stopped before.
    table.add(RPCProcedureName::do_keystead_mode_start, [](const json &) { return json {{"startResponse", true}}; });
    table.add(RPCProcedureName::do_keystead_mode_start_with_dataSources, [](const json &) {
        return json {{"startResponse", true}};
    });
    table.add(RPCProcedureName::do_keystead_mode_stop, [](const json &) {
        return json {{"keysteadStopResponse", true}};
    });
    table.add(RPCProcedureName::save_application_mode, [this](const json &data) { return saveApplicationMode(data); });
    // Until a mode has been saved the answer is umbralAccess. Reading does not store that default,
    // so the state still counts as unset.
    table.add(RPCProcedureName::get_application_mode, [this](const json &) {
        return json {{"applicationMode", toString(m_state.applicationMode().value_or(ApplicationMode::umbralAccess))}};
    });
    // Both version procedures give the same scenario value.
    table.add(RPCProcedureName::get_latest_version, [this](const json &) { return m_scenario.latestVersion(); });
    table.add(
        RPCProcedureName::get_platform_latest_version, [this](const json &) { return m_scenario.latestVersion(); });
}

json ServiceProcedures::serviceInfo() const
{
    ServiceInfo info;
    // Set only when the scenario defines an error; otherwise the field keeps its ServiceInfo
    // default.
    if (const auto &preBootError = m_scenario.preBootError())
        info.preBootError = QString::fromStdString(*preBootError);
    info.ciCommitSHA = QString::fromStdString(m_buildId);
    return info.toJson();
}

json ServiceProcedures::setSdkConfig(const json &data)
{
    // The stored configuration is replaced as a whole. It is parsed first, so an exception from
    // fromJson() leaves the old one in place.
    m_state.setSdkConfig(SDKConfig::fromJson(data));
    return json::object();
}

json ServiceProcedures::saveApplicationMode(const json &data)
{
    const std::string name = request_data::text(data, "applicationMode");
    // The name is checked before the state is touched, so an unknown mode fails the request and
    // the earlier mode stays.
    const auto mode = fromString<ApplicationMode>(name);
    if (!mode)
        throw SimFailure::generic("unknown application mode " + name);
    m_state.setApplicationMode(*mode);
    return json::object();
}

json ServiceProcedures::serviceLog() const
{
    // A string view need not end in a null byte, so its length is passed along in the conversion
    // below.
    const std::string_view logLevel = toString(m_state.sdkConfig().logLevel);
    ServiceLog log;
    // One arg() call with three strings fills the markers in a single pass: a build id that itself
    // contains "%2" is inserted as it is, where chained arg() calls would replace it.
    log.content
        = QStringLiteral("rarezudov-sim build %1\nengine log level %2\ndebug log %3\n")
              .arg(QString::fromStdString(m_buildId), QString::fromLatin1(logLevel.data(), qsizetype(logLevel.size())),
                  m_state.debugLog() ? QStringLiteral("on") : QStringLiteral("off"));
    log.platform = QStringLiteral("linux");
    return log.toJson();
}
