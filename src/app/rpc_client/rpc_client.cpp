#include "app/rpc_client/rpc_client.h"

#include "app/rpc_client/event_channel_desktop.h"
#include "app/rpc_client/masked_json.h"
#include "app/rpc_client/method_channel_desktop.h"
#include "i18n/human_readable_error.h"
#include "runtime/log_desktop.h"
#include "shared/exceptions.h"
#include "shared/process_scope.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

const QString kSparkles = QStringLiteral("\u2728");
constexpr qsizetype kLoggedResponseLength = 120;
// Whoever holds a second-factor challenge or a single sign-on session (whose id the redirect address
// also carries) can finish that sign-in: they are secrets as much as the password.
constexpr std::array<std::string_view, 4> kRequestSecrets {"password", "mfaResponse", "mfaId", "sessionID"};
constexpr std::array<std::string_view, 4> kResponseSecrets {"value", "mfaId", "ssoSessionId", "redirectUri"};

// Bytes of masked answer text enough for the logged characters and word that more followed: a
// character takes at most three bytes.
constexpr auto kLoggedResponseBytes = std::size_t(3 * (kLoggedResponseLength + 1));

QString requestLogLine(const QString &procedure, const nlohmann::ordered_json &payload)
{
    return kSparkles + QStringLiteral(" [RPCClient] invokeMethod<String>(") + procedure
        + QStringLiteral(", { \"json_data\": ") + QString::fromStdString(maskedJsonText(payload, kRequestSecrets))
        + QStringLiteral(" })");
}

// The answer as its text would read, {"data":...,"errorClass":...}, masked and cut; only as much of
// it is written as the line shows.
QString responseLogLine(const QString &procedure, nlohmann::ordered_json &data, std::optional<RPCErrorClass> errorClass)
{
    nlohmann::ordered_json response = nlohmann::ordered_json::object();
    response["data"] = std::move(data);
    if (errorClass)
        response["errorClass"] = toString(*errorClass);
    const std::string shown = maskedJsonText(response, kResponseSecrets, kLoggedResponseBytes);
    data = std::move(response["data"]);
    return kSparkles + QStringLiteral(" [RPCClient] ") + procedure + QStringLiteral(" ==> ")
        + truncateString(QString::fromStdString(shown));
}

QVariantMap jsonDataArguments(const nlohmann::ordered_json &payload)
{
    return {{QStringLiteral("json_data"), QString::fromStdString(payload.dump())}};
}

// An answer as read where it was decoded: its log line, and what the caller's reader made of the data
// of a success, or the error the daemon reported. Logging, and throwing the daemon's errors, wait for
// the interface thread.
struct ReadAnswer {
    QString logLine;
    std::optional<RPCErrorClass> errorClass;
    nlohmann::ordered_json errorData;
    std::any value;
    std::exception_ptr failure;
};

ReadAnswer readAnswer(const QString &procedure, RPCResponseWrapper response, const RPCClient::DataReader &read)
{
    nlohmann::ordered_json data = response.data ? std::move(*response.data) : nullptr;
    ReadAnswer answer {responseLogLine(procedure, data, response.errorClass), response.errorClass, nullptr, {}, {}};
    if (answer.errorClass) {
        answer.errorData = std::move(data);
        return answer;
    }
    try {
        if (!data.is_object())
            throw DecodingError(QStringLiteral("response data of %1 is not an object").arg(procedure));
        answer.value = read(std::move(data));
    } catch (...) {
        answer.failure = std::current_exception();
    }
    return answer;
}

// What the reader made of a success, or the typed error of a failure.
std::any valueOf(ReadAnswer answer)
{
    logger().debug(answer.logLine);
    if (answer.failure)
        std::rethrow_exception(answer.failure);
    if (!answer.errorClass)
        return std::move(answer.value);
    switch (*answer.errorClass) {
    case RPCErrorClass::platform:
        throw VeltraneAPIException(answer.errorData, getHumanReableError);
    case RPCErrorClass::sdk:
        throw VeltraneSDKException(answer.errorData);
    case RPCErrorClass::generic:
        throw VeltraneServiceError(answer.errorData);
    }
    throw DecodingError(QStringLiteral("unknown error class"));
}

} // namespace

RPCClient &RPCClient::instance()
{
    return ProcessScope::current().object<RPCClient>([] {
        auto *client = new RPCClient;
        // Requests still waiting end before any state object that awaits them goes.
        ProcessScope::current().atClose([client] { client->close(); });
        return client;
    });
}

RPCClient::RPCClient() = default;

RPCClient::~RPCClient()
{
    // The callers of requests still waiting unwind while the client is whole.
    close();
}

QCoro::Task<> RPCClient::start(std::shared_ptr<RPCTransport> transport)
{
    retireConnection();
    const quint64 generation = m_generation;
    m_transport = transport;
    channelMethod = std::make_unique<MethodChannelDesktop>(transport);
    m_eventChannel = std::make_unique<EventChannelDesktop>(transport);

    co_await transport->start();

    if (generation != m_generation)
        co_return;
    m_eventChannel->receiveBroadcastStream().listen(
        [this, generation](const nlohmann::ordered_json &item) {
            if (generation == m_generation)
                handleEvent(item);
        },
        [this, generation] {
            if (generation == m_generation)
                handleEventStreamDone();
        });
}

QCoro::Task<> RPCClient::stop()
{
    if (m_transport)
        co_await m_transport->stop();
}

void RPCClient::reset()
{
    if (m_transport)
        m_transport->stop();
    m_routeStatusEvent.unsubscribeAll();
    retireConnection();
}

void RPCClient::close()
{
    reset();
    releaseRetired();
}

void RPCClient::retireConnection()
{
    ++m_generation;
    if (!m_transport && !channelMethod && !m_eventChannel)
        return;
    // Reset may be reached from inside the transport's own callbacks, so the old connection is
    // released from the event loop, unless the client closes first. Its channel then abandons the
    // requests still waiting, those whose answers were still being decoded too: nothing of a retired
    // connection reaches its callers any more.
    if (channelMethod)
        channelMethod->dropLinesInDecoding();
    m_retired.push_back({std::move(m_transport), std::move(channelMethod), std::move(m_eventChannel)});
    QMetaObject::invokeMethod(
        &m_releaser, [this] { releaseRetired(); }, Qt::QueuedConnection);
}

void RPCClient::releaseRetired()
{
    // The callers of abandoned requests resume during the release and may retire yet another connection.
    while (!m_retired.empty()) {
        std::vector<RetiredConnection> releasing = std::exchange(m_retired, {});
        releasing.clear();
    }
}

QCoro::Task<nlohmann::ordered_json> RPCClient::_makeRPCRequest(
    const IProcedureRequest &request, std::shared_ptr<RequestCancellation> cancellation)
{
    DataReader keepData = [](nlohmann::ordered_json response) { return std::any(std::move(response)); };
    std::any data = co_await exchange(request, std::move(keepData), std::move(cancellation));
    co_return std::any_cast<nlohmann::ordered_json &&>(std::move(data));
}

QCoro::Task<std::any> RPCClient::exchange(
    const IProcedureRequest &request, DataReader read, std::shared_ptr<RequestCancellation> cancellation)
{
    const QString procedure = QString::fromUtf8(toString(request.name()));
    const nlohmann::ordered_json payload = request.toJson();
    logger().debug(requestLogLine(procedure, payload));
    if (!channelMethod)
        throw GeneralError(QString::fromLatin1("RPCClient: not started"));

    // Named rather than a temporary of the co_await: g++ 12 destroys such a temporary's captures twice.
    MethodChannelDesktop::ResponseReader readResponse
        = [procedure, read = std::move(read)](
              RPCResponseWrapper response) { return std::any(readAnswer(procedure, std::move(response), read)); };
    std::any answer = co_await channelMethod->invokeMethodAndRead(
        procedure, jsonDataArguments(payload), std::move(readResponse), std::move(cancellation));
    co_return valueOf(std::any_cast<ReadAnswer &&>(std::move(answer)));
}

qsizetype RPCClient::waitingRequestCount() const
{
    return channelMethod ? channelMethod->pendingCount() : 0;
}

void RPCClient::handleEvent(const nlohmann::ordered_json &data)
{
    // Cut as a response is: the daemon's events have no bound, and the log goes with every bug report.
    logger().debug(QStringLiteral("Received real-time event: ")
        + truncateString(QString::fromStdString(maskedJsonText(data, {}, kLoggedResponseBytes))));
    if (const std::optional<UserRouteEventArgs> event = UserRouteEventArgs::fromJson(data))
        m_routeStatusEvent.broadcast(*event);
}

void RPCClient::handleEventStreamDone()
{
    if (m_connectionLost)
        m_connectionLost();
    reset();
}

QString truncateString(const QString &text)
{
    if (text.size() <= kLoggedResponseLength)
        return text;
    // Never cut a character in two.
    const qsizetype cut
        = text.at(kLoggedResponseLength - 1).isHighSurrogate() ? kLoggedResponseLength - 1 : kLoggedResponseLength;
    return text.left(cut) + QStringLiteral("... (truncated)");
}
