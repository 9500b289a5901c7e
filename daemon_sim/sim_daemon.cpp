/*
 * Wires the parts of the simulated daemon together and starts them in order. A line from a client
 * goes from the server to the dispatcher, which works with the procedure table and the fault plan;
 * status changes take the other way, from the route engine through pushEvent() to every client.
 * The procedures and the engine share one scenario and one state, both held here.
 */
#include "sim_daemon.h"

#include "config/config.h"
#include "runtime/log_desktop.h"

#include <QUuid>

using json = nlohmann::ordered_json;

namespace {

// The command line wins over the scenario, and the scenario over the commit built into the
// program.
std::string chooseBuildId(const SimOptions &options, const Scenario &scenario)
{
    if (!options.buildId.isEmpty())
        return options.buildId.toStdString();
    return scenario.buildId().value_or(Config::CI_COMMIT_SHA);
}

} // namespace

// The initialisers read m_options and m_scenario because the parameters have been moved from by
// then. Members are built in the order the header declares them, so those two must stay ahead of
// what is made from them.
SimDaemon::SimDaemon(SimOptions options, Scenario scenario, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_scenario(std::move(scenario))
    , m_buildId(chooseBuildId(m_options, m_scenario))
    , m_state(m_options.statePath)
    , m_server(m_options.socketPath)
    , m_engine(m_scenario, m_state)
    , m_serviceProcedures(
          m_scenario, m_state, m_buildId, [this] { m_server.restart(m_scenario.timings().restartPause); })
    , m_accountProcedures(m_scenario, m_state)
    , m_routeProcedures(m_scenario, m_state, m_engine)
    , m_dispatcher(m_procedures, m_faults)
{
    m_serviceProcedures.registerInto(m_procedures);
    m_accountProcedures.registerInto(m_procedures);
    m_routeProcedures.registerInto(m_procedures);
    connect(&m_server, &SimServer::lineReceived, &m_dispatcher, &RequestDispatcher::handleLine);
    // Answers still being delayed belong to connections that the restart is about to close.
    connect(&m_server, &SimServer::restarting, &m_dispatcher, &RequestDispatcher::abandonLateAnswers);
    connect(&m_engine, &RouteEngine::statusChanged, this,
        [this](qint64 routeId, UserRouteStatus status) { pushEvent(routeId, toString(status)); });
}

SimDaemon::~SimDaemon() = default;

bool SimDaemon::start()
{
    // Faults, delays and the saved state are in place before the socket listens, so the very first
    // request already meets them.
    for (const ScenarioFault &fault : m_scenario.faults())
        m_faults.failNext(fault.procedure, fault.times, fault.failure);
    for (const auto &[procedure, delay] : m_scenario.delays())
        m_faults.setDelay(procedure, delay);
    m_state.load();
    if (!m_server.listen()) {
        m_error = m_server.errorString();
        return false;
    }
    if (!m_options.controlPath.isEmpty()) {
        m_control = std::make_unique<ControlChannel>(*this, m_options.controlPath);
        if (!m_control->listen()) {
            m_error = m_control->errorString();
            return false;
        }
    }
    // Without a state file nothing was carried over from an earlier run, so there are no boot
    // routes to bring up.
    if (!m_options.statePath.isEmpty())
        m_routeProcedures.startBootRoutes();
    logger().info(QStringLiteral("rarezudov-sim build %1 ready").arg(QString::fromStdString(m_buildId)));
    return true;
}

bool SimDaemon::isSettled() const
{
    // During the pause of a restart the server does not listen, so the daemon counts as unsettled
    // until it is back.
    return m_server.isListening() && m_dispatcher.lateAnswers() == 0 && m_engine.isSettled();
}

void SimDaemon::pushEvent(qint64 routeId, std::string_view status)
{
    // One id is made per event, not per client: all clients get the identical line. Route 7 yields
    // data with "routeId": 7 and the status text as given.
    const json line = {{"reqId", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()}, {"type", "event"},
        {"data", {{"type", "UserRouteStatus"}, {"routeId", routeId}, {"status", status}}}};
    // The indent of -1 keeps the JSON on one line, as a line feed ends a message. Invalid UTF-8 in
    // the status is replaced instead of making dump() throw.
    m_server.broadcast(QByteArray::fromStdString(line.dump(-1, ' ', false, json::error_handler_t::replace)));
}
