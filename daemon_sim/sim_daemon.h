#pragma once

#include "account_procedures.h"
#include "control_channel.h"
#include "fault_plan.h"
#include "procedure_table.h"
#include "request_dispatcher.h"
#include "route_engine.h"
#include "route_procedures.h"
#include "scenario.h"
#include "service_procedures.h"
#include "sim_server.h"
#include "sim_state.h"

#include <QObject>
#include <QString>

#include <memory>

struct SimOptions {
    QString socketPath = QStringLiteral("/var/run/rarezudov.sock");
    QString controlPath; // empty: no control socket
    QString statePath; // empty: state kept in memory only
    QString buildId; // empty: the scenario's, or the client's of the same build
};

// The stand-in daemon put together: listening socket, procedures, routes, state and fault injection.
// It runs on the caller's event loop, so tests can host it in their own process.
class SimDaemon : public QObject {
    Q_OBJECT
public:
    SimDaemon(SimOptions options, Scenario scenario, QObject *parent = nullptr);
    ~SimDaemon() override;

    // Starts listening on the daemon socket and the control socket; false with errorString() otherwise.
    bool start();
    QString errorString() const { return m_error; }

    const std::string &buildId() const { return m_buildId; }
    SimServer &server() { return m_server; }
    FaultPlan &faults() { return m_faults; }
    RouteEngine &engine() { return m_engine; }
    AccountProcedures &accounts() { return m_accountProcedures; }
    const SimState &state() const { return m_state; }
    const ProcedureTable &procedures() const { return m_procedures; }
    const Scenario &scenario() const { return m_scenario; }

    // Nothing is under way that will change by itself: the socket listens, no delayed answer waits and
    // no route waits to change its status.
    bool isSettled() const;
    // Writes a route status event line to every client, whether or not the route exists.
    void pushEvent(qint64 routeId, std::string_view status);

private:
    SimOptions m_options;
    Scenario m_scenario;
    std::string m_buildId;
    SimState m_state;
    FaultPlan m_faults;
    ProcedureTable m_procedures;
    SimServer m_server;
    RouteEngine m_engine;
    ServiceProcedures m_serviceProcedures;
    AccountProcedures m_accountProcedures;
    RouteProcedures m_routeProcedures;
    RequestDispatcher m_dispatcher;
    std::unique_ptr<ControlChannel> m_control;
    QString m_error;
};
