/*
 * Takes a client's line from parsing to the written answer. handleLine() drops what is no request,
 * applies planned silence and delay, and hands over to answer(), at once or from a timer. answer()
 * wraps the result or failure of run() in a response with the request's id. run() lets planned
 * failures and answers go before the real handler.
 */
#include "request_dispatcher.h"

#include "sim_connection.h"
#include "sim_failure.h"

#include "runtime/log_desktop.h"
#include "shared/exceptions.h"

#include <QTimer>

using json = nlohmann::ordered_json;

RequestDispatcher::RequestDispatcher(const ProcedureTable &procedures, FaultPlan &faults, QObject *parent)
    : QObject(parent)
    , m_procedures(procedures)
    , m_faults(faults)
{
}

void RequestDispatcher::handleLine(SimConnection *connection, const QByteArray &line)
{
    json request;
    try {
        request = parseJsonLine(std::string_view(line.constData(), line.size()));
    } catch (const DecodingError &error) {
        logger().log(LogLevel::warning,
            QStringLiteral("Client %1 sent a line that is not JSON, dropped").arg(connection->number()),
            LogError(error));
        return;
    }
    const std::string_view procedureType = toString(RPCContentType::procedure);
    // Without a text id there is nothing a client could match a response to, so such lines are
    // logged and dropped rather than answered.
    if (!request.is_object() || !request.contains("reqId") || !request.at("reqId").is_string()
        || request.value("type", json()) != procedureType) {
        logger().log(LogLevel::warning,
            QStringLiteral("Client %1 sent a line that is no request, dropped").arg(connection->number()));
        return;
    }
    const std::string reqId = request.at("reqId").get<std::string>();
    const json procedureValue = request.value("procedure", json());
    // A value that is not text is turned into its JSON form, so a missing procedure is named
    // "null" in logs and errors.
    const std::string name = procedureValue.is_string() ? procedureValue.get<std::string>() : procedureValue.dump();
    const auto procedure = fromString<RPCProcedureName>(name);
    const json data = request.value("data", json::object());
    // Used up on arrival, before any delay; planned failures and answers are used up later, when
    // run() is reached.
    if (procedure && m_faults.takeSwallow(*procedure)) {
        logger().info(QStringLiteral("Leaving %1 unanswered").arg(QString::fromStdString(name)));
        return;
    }
    const auto delay = procedure ? m_faults.delayOf(*procedure) : std::chrono::milliseconds(0);
    if (delay.count() == 0) {
        answer(connection, reqId, name, procedure, data);
        return;
    }
    ++m_lateAnswers;
    // The delay comes before the handler runs, so a late request sees the state of that later
    // moment. The QPointer turns null if the connection is deleted meanwhile, and `this` as
    // context cancels the timer along with the dispatcher.
    QTimer::singleShot(delay, this,
        [this, generation = m_lateGeneration, target = QPointer(connection), reqId, name, procedure, data] {
            // A timer set in generation 0 does nothing once abandonLateAnswers() has moved on to
            // 1. It must leave before the decrement, as the counter was reset to 0 and would
            // otherwise go negative or miscount newer requests.
            if (generation != m_lateGeneration)
                return;
            --m_lateAnswers;
            answer(target, reqId, name, procedure, data);
        });
}

// Leaves the timers running but makes them stale by raising the generation; requests delayed after
// this call carry the new number and are answered.
void RequestDispatcher::abandonLateAnswers()
{
    if (m_lateAnswers > 0)
        logger().info(QStringLiteral("%1 delayed request(s) abandoned").arg(m_lateAnswers));
    ++m_lateGeneration;
    m_lateAnswers = 0;
}

void RequestDispatcher::answer(const QPointer<SimConnection> &connection, const std::string &reqId,
    const std::string &name, std::optional<RPCProcedureName> procedure, const json &data)
{
    json line = {{"reqId", reqId}, {"type", toString(RPCContentType::procedure)}, {"data", json::object()}};
    try {
        line["data"] = run(name, procedure, data);
    } catch (const SimFailure &failure) {
        // A failure is still an answer: its data replaces the empty object and "errorClass" marks
        // the response as failed.
        logger().info(
            QStringLiteral("%1 fails: %2").arg(QString::fromStdString(name), QString::fromUtf8(failure.what())));
        line["data"] = failure.data();
        line["errorClass"] = toString(failure.errorClass());
    }
    // Checked after run(), so the procedure takes effect even when its client has gone.
    if (!connection) {
        logger().info(QStringLiteral("The client of %1 left before its answer").arg(QString::fromStdString(name)));
        return;
    }
    // The indent of -1 keeps the JSON on one line, as the line protocol needs. By default dump()
    // throws on invalid UTF-8; `replace` writes the replacement character instead.
    connection->writeLine(QByteArray::fromStdString(line.dump(-1, ' ', false, json::error_handler_t::replace)));
}

json RequestDispatcher::run(const std::string &name, std::optional<RPCProcedureName> procedure, const json &data)
{
    const ProcedureTable::Handler *handler = procedure ? m_procedures.find(*procedure) : nullptr;
    // Comes before the fault plan, so a procedure without a handler uses up no planned failure or
    // answer.
    if (!handler)
        throw SimFailure::generic("unknown procedure " + name);
    // Failures go first: with one failure and one answer planned, the first request fails and the
    // second gets the planned data.
    if (auto failure = m_faults.takeFailure(*procedure)) {
        logger().info(QStringLiteral("Injected failure for %1").arg(QString::fromStdString(name)));
        throw *failure;
    }
    if (auto planned = m_faults.takeAnswer(*procedure)) {
        logger().info(QStringLiteral("Planned answer for %1").arg(QString::fromStdString(name)));
        return *planned;
    }
    logger().debug(QStringLiteral("Running %1").arg(QString::fromStdString(name)));
    // Lets handlers read fields without checks of their own: a missing key or wrong type throws in
    // the JSON library and reaches the client as a generic failure.
    try {
        return (*handler)(data);
    } catch (const DecodingError &error) {
        throw SimFailure::generic(std::string("bad request data: ") + error.what());
    } catch (const json::exception &error) {
        throw SimFailure::generic(std::string("bad request data: ") + error.what());
    }
}
