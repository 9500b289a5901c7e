#include "app/rpc_client/method_channel_desktop.h"

#include "runtime/log_desktop.h"
#include "shared/exceptions.h"
#include "shared/request_abandoned.h"
#include "shared/rpc_common.h"

#include <QUuid>

#include <functional>
#include <stdexcept>
#include <utility>

struct MethodChannelDesktop::ResponseAwaiter {
    Completion &completion;

    bool await_ready() const noexcept { return completion.response || completion.failure; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { completion.waiter = waiter; }
    RPCResponseWrapper await_resume()
    {
        if (completion.failure)
            std::rethrow_exception(completion.failure);
        if (!completion.response)
            throw RequestAbandoned {};
        return std::move(*completion.response);
    }
};

// Lets the token end the request for as long as the request waits.
class MethodChannelDesktop::CancellationHook {
public:
    CancellationHook(RequestCancellation *token, std::function<void()> endWaiting)
        : m_token(token)
    {
        if (m_token)
            m_token->m_endWaiting = std::move(endWaiting);
    }
    ~CancellationHook()
    {
        if (m_token)
            m_token->m_endWaiting = {};
    }
    CancellationHook(const CancellationHook &) = delete;
    CancellationHook &operator=(const CancellationHook &) = delete;

private:
    RequestCancellation *m_token;
};

MethodChannelDesktop::MethodChannelDesktop(std::shared_ptr<RPCTransport> transport)
    : m_transport(std::move(transport))
    , m_handler(std::make_shared<ReceiveHandler>([this](const QString &line) { _handleResponse(line); }))
{
    m_transport->onReceive(m_handler);
}

MethodChannelDesktop::~MethodChannelDesktop()
{
    // The waiting frames are resumed, not leaked: each unwinds with RequestAbandoned up to whoever
    // started it. None of them touches this channel again.
    const auto pending = std::exchange(m_pending, {});
    for (Completion *completion : pending) {
        if (completion->waiter)
            completion->waiter.resume();
    }
}

QCoro::Task<RPCResponseWrapper> MethodChannelDesktop::invokeMethod(
    const QString &procedure, const QVariantMap &arguments, std::shared_ptr<RequestCancellation> cancellation)
{
    const auto name = fromString<RPCProcedureName>(procedure.toStdString());
    if (!name)
        throw std::invalid_argument("unknown procedure " + procedure.toStdString());
    const RPCRequestWrapper request {QUuid::createUuid().toString(QUuid::WithoutBraces), *name,
        nlohmann::ordered_json::parse(arguments.value(QStringLiteral("json_data")).toString().toStdString())};

    Completion completion;
    m_pending.insert(request.reqId, &completion);
    m_transport->send(QString::fromStdString(request.serialize()));
    const CancellationHook hook(cancellation.get(), [this, reqId = request.reqId] {
        if (m_pending.contains(reqId))
            complete(reqId, std::nullopt, nullptr);
    });
    co_return co_await ResponseAwaiter {completion};
}

void MethodChannelDesktop::_handleResponse(const QString &line)
{
    const std::string bytes = line.toStdString();
    // Event lines are the event channel's to decode, and to report when they cannot be.
    if (RPCResponseWrapper::peekType(bytes) == RPCContentType::event)
        return;
    std::optional<RPCResponseWrapper> decoded;
    try {
        decoded = RPCResponseWrapper::deserialize(bytes);
    } catch (const DecodingError &error) {
        // Every other line passes this channel, so it alone reports the undecodable ones: with the
        // reason, never the content, which came from outside and may carry anything.
        logger().error(QStringLiteral("MethodChannelDesktop: dropped a line"), LogError(error));
        // A response that names a waiting request but cannot be read ends that request with the
        // decoding error, instead of leaving its caller waiting for an answer that already came.
        if (const auto reqId = RPCResponseWrapper::peekReqId(bytes); reqId && m_pending.contains(*reqId))
            complete(*reqId, std::nullopt, std::make_exception_ptr(error));
        return;
    }
    if (decoded->type != RPCContentType::procedure)
        return;
    if (!m_pending.contains(decoded->reqId)) {
        logger().error(
            QStringLiteral("MethodChannelDesktop: Cannot find completer for reqId %1, ignoring").arg(decoded->reqId));
        return;
    }
    const QString reqId = decoded->reqId;
    complete(reqId, std::move(decoded), nullptr);
}

void MethodChannelDesktop::complete(
    const QString &reqId, std::optional<RPCResponseWrapper> response, std::exception_ptr failure)
{
    Completion *completion = m_pending.take(reqId);
    completion->response = std::move(response);
    completion->failure = std::move(failure);
    // The caller runs on from here; it may even destroy this channel, which is not touched after.
    if (completion->waiter)
        completion->waiter.resume();
}
