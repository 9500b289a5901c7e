#pragma once

#include "fault_plan.h"
#include "procedure_table.h"
#include "sim_connection.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Reads request lines, runs their procedures (late, failing or answered as planned when the fault plan
// says so) and writes exactly one response line for every request that carries a request id, unless
// the fault plan has it go unanswered.
class RequestDispatcher : public QObject {
    Q_OBJECT
public:
    RequestDispatcher(const ProcedureTable &procedures, FaultPlan &faults, QObject *parent = nullptr);

    void handleLine(SimConnection *connection, const QByteArray &line);
    // Requests whose delayed answer is still to come.
    int lateAnswers() const { return m_lateAnswers; }
    // Forgets the delayed requests, which then never run, as a daemon that restarts forgets them.
    void abandonLateAnswers();

private:
    // `procedure` is none for a `name` that matches no procedure.
    void answer(const QPointer<SimConnection> &connection, const std::string &reqId, const std::string &name,
        std::optional<RPCProcedureName> procedure, const nlohmann::ordered_json &data);
    nlohmann::ordered_json run(
        const std::string &name, std::optional<RPCProcedureName> procedure, const nlohmann::ordered_json &data);

    const ProcedureTable &m_procedures;
    FaultPlan &m_faults;
    int m_lateAnswers = 0;
    // Counts abandonments, so that a delayed request from before one does not run.
    quint64 m_lateGeneration = 0;
};
