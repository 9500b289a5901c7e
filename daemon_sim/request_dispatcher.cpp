#include "request_dispatcher.h"

#include "sim_connection.h"
#include "sim_failure.h"

#include "runtime/log_desktop.h"

#include <QTimer>

using json = nlohmann::ordered_json;

namespace {

json response(const std::string &reqId, const json &data)
{
    return {{"reqId", reqId}, {"type", "procedure"}, {"data", data}};
}

} // namespace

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
        request = json::parse(line.begin(), line.end());
    } catch (const json::parse_error &error) {
        logger().log(LogLevel::warning,
            QStringLiteral("Client %1 sent a line that is not JSON, dropped").arg(connection->number()),
            LogError(error));
        return;
    }
    if (!request.is_object() || !request.contains("reqId") || !request.at("reqId").is_string()
        || request.value("type", json()) != "procedure") {
        logger().log(LogLevel::warning,
            QStringLiteral("Client %1 sent a line that is no request, dropped").arg(connection->number()));
        return;
    }
    const std::string reqId = request.at("reqId").get<std::string>();
    const json procedure = request.value("procedure", json());
    const std::string name = procedure.is_string() ? procedure.get<std::string>() : procedure.dump();
    const json data = request.value("data", json::object());
    const auto delay = m_faults.delayOf(name);
    if (delay.count() == 0) {
        answer(connection, reqId, name, data);
        return;
    }
    QTimer::singleShot(
        delay, this, [this, target = QPointer(connection), reqId, name, data] { answer(target, reqId, name, data); });
}

void RequestDispatcher::answer(
    const QPointer<SimConnection> &connection, const std::string &reqId, const std::string &procedure, const json &data)
{
    json line;
    try {
        line = response(reqId, run(procedure, data));
    } catch (const SimFailure &failure) {
        logger().info(
            QStringLiteral("%1 fails: %2").arg(QString::fromStdString(procedure), QString::fromUtf8(failure.what())));
        line = response(reqId, failure.data());
        line["errorClass"] = failure.errorClass();
    }
    if (!connection) {
        logger().info(QStringLiteral("The client of %1 left before its answer").arg(QString::fromStdString(procedure)));
        return;
    }
    connection->writeLine(QByteArray::fromStdString(line.dump(-1, ' ', false, json::error_handler_t::replace)));
}

json RequestDispatcher::run(const std::string &procedure, const json &data)
{
    const ProcedureTable::Handler *handler = m_procedures.find(procedure);
    if (!handler)
        throw SimFailure::generic("unknown procedure " + procedure);
    if (auto failure = m_faults.takeFailure(procedure)) {
        logger().info(QStringLiteral("Injected failure for %1").arg(QString::fromStdString(procedure)));
        throw *failure;
    }
    logger().debug(QStringLiteral("Running %1").arg(QString::fromStdString(procedure)));
    try {
        return (*handler)(data);
    } catch (const json::exception &error) {
        throw SimFailure::generic(std::string("bad request data: ") + error.what());
    }
}
