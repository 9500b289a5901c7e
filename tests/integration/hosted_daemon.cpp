/*
 * Runs a simulated daemon inside the test process and passes the tests' requests on to its engine,
 * state and fault plan. Starting it writes the state file if a state is given, builds the scenario
 * from the built-in one plus the registered edits, and then creates the daemon from both. The
 * calls that reach into the daemon need a successful start before them and are not valid after a
 * stop. The state file remains after a stop, which lets a later start carry on from it.
 */
#include "hosted_daemon.h"

#include "control_channel.h"
#include "models/route_constraint_model.h"
#include "scenario.h"
#include "sim_daemon.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

// A static inside the function is created on first use and shared by every hosted daemon. It
// begins empty, so start() tests it before calling it.
std::function<void(nlohmann::ordered_json &)> &everyScenarioEdit()
{
    static std::function<void(nlohmann::ordered_json &)> edit;
    return edit;
}

} // namespace

// Replaces the edit set before; edits do not add up. Daemons that are already running keep their
// scenario.
void HostedDaemon::editEveryScenario(std::function<void(nlohmann::ordered_json &)> edit)
{
    everyScenarioEdit() = std::move(edit);
}

HostedDaemon::HostedDaemon(QString socketPath, QString statePath)
    : m_socketPath(std::move(socketPath))
    , m_statePath(std::move(statePath))
{
}

// Defined here because the header only declares SimDaemon, and destroying the unique_ptr needs the
// complete type.
HostedDaemon::~HostedDaemon() = default;

void HostedDaemon::start(std::optional<State> state, const QString &buildId)
{
    // Without a state the file is left untouched, so the daemon finds what the last run wrote.
    if (state) {
        // An absent value is written as JSON null, so the key is present either way.
        const auto text = [](const std::optional<std::string> &value) {
            return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
        };
        const nlohmann::ordered_json json {{"signedInEmail", text(state->signedInEmail)},
            {"applicationMode", text(state->applicationMode)}, {"autoReconnect", false}, {"killSwitch", false},
            {"sdkConfig", state->sdkConfig.toJson()}, {"debugLog", false},
            {"platformRoutes", nlohmann::ordered_json::object()}, {"nextRouteId", 1}};
        QFile file(m_statePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::fromStdString(json.dump())) < 0)
            throw std::runtime_error("cannot write the daemon state");
    }
    // The order decides who wins: the process-wide edit comes first, then the version tag, then
    // this daemon's own edit, which can therefore override both.
    nlohmann::ordered_json scenario = Scenario::builtInJson();
    if (everyScenarioEdit())
        everyScenarioEdit()(scenario);
    if (m_latestVersionTag)
        scenario["latestVersion"]["tag"] = *m_latestVersionTag;
    if (m_editScenario)
        m_editScenario(scenario);
    m_daemon = std::make_unique<SimDaemon>(
        SimOptions {m_socketPath, {}, m_statePath, buildId}, Scenario::fromJson(scenario));
    if (!m_daemon->start())
        throw std::runtime_error("the daemon cannot start: " + m_daemon->errorString().toStdString());
}

void HostedDaemon::stop()
{
    m_daemon.reset();
}

int HostedDaemon::startPrivacyRoute()
{
    return int(m_daemon->engine().startPrivacy(VeltraneRouteConstraint()));
}

void HostedDaemon::stopRoute(qint64 routeId)
{
    m_daemon->engine().stop(routeId);
}

std::optional<std::string> HostedDaemon::routeStatus(qint64 routeId) const
{
    const auto route = m_daemon->engine().routeJson(routeId);
    if (!route)
        return std::nullopt;
    return route->at("status").get<std::string>();
}

void HostedDaemon::pushEvent(qint64 routeId, const std::string &status)
{
    m_daemon->pushEvent(routeId, status);
}

SDKConfig HostedDaemon::sdkConfig() const
{
    return m_daemon->state().sdkConfig();
}

std::string HostedDaemon::control(const std::string &command)
{
    // The channel lives for this one command and is called directly, so no control socket is
    // involved.
    ControlChannel channel(*m_daemon, {});
    return channel.execute(QByteArray::fromStdString(command)).toStdString();
}

nlohmann::ordered_json HostedDaemon::routes() const
{
    return m_daemon->engine().allRoutesJson();
}

std::pair<bool, bool> HostedDaemon::connectionSettings() const
{
    // Reads the state file instead of asking the daemon, so this shows what was stored.
    QFile file(m_statePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the daemon state");
    const auto state = nlohmann::ordered_json::parse(file.readAll().toStdString());
    return {state.at("autoReconnect").get<bool>(), state.at("killSwitch").get<bool>()};
}

void HostedDaemon::failNext(const std::string &procedure, int times, int skip, bool platform)
{
    // The name must be one that fromString knows, because its result is dereferenced at once.
    m_daemon->faults().failNext(*fromString<RPCProcedureName>(procedure), times,
        platform ? SimFailure::platform(VeltraneAPIError::ERR_UNKNOWN, QStringLiteral("planned failure"))
                 : SimFailure::sdk(VeltraneSDKError::internal_error, "planned failure"),
        skip);
}
