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
    std::any await_resume()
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

// A response line as decoding left it: its envelope, or why it is none. When the line answers the
// request it was expected to, that request's reader has already taken the envelope.
struct MethodChannelDesktop::DecodedLine {
    std::optional<RPCResponseWrapper> envelope;
    std::optional<DecodingError> error;
    // The request the line names before it is decoded.
    std::optional<QString> reqId;
    bool read = false;
    std::any result;
    std::exception_ptr failure;
};

namespace {

// Runs `read` on `envelope`, keeping what it throws.
void readInto(std::any &result, std::exception_ptr &failure, const MethodChannelDesktop::ResponseReader &read,
    RPCResponseWrapper envelope)
{
    try {
        result = read(std::move(envelope));
    } catch (...) {
        failure = std::current_exception();
    }
}

} // namespace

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
    ResponseReader keepEnvelope = [](RPCResponseWrapper response) { return std::any(std::move(response)); };
    std::any envelope
        = co_await invokeMethodAndRead(procedure, arguments, std::move(keepEnvelope), std::move(cancellation));
    co_return std::any_cast<RPCResponseWrapper &&>(std::move(envelope));
}

QCoro::Task<std::any> MethodChannelDesktop::invokeMethodAndRead(const QString &procedure, const QVariantMap &arguments,
    ResponseReader read, std::shared_ptr<RequestCancellation> cancellation)
{
    const auto name = fromString<RPCProcedureName>(procedure.toStdString());
    if (!name)
        throw std::invalid_argument("unknown procedure " + procedure.toStdString());
    const RPCRequestWrapper request {QUuid::createUuid().toString(QUuid::WithoutBraces), *name,
        nlohmann::ordered_json::parse(arguments.value(QStringLiteral("json_data")).toString().toStdString())};

    Completion completion {{}, std::move(read), std::nullopt, nullptr};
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
    std::string bytes = line.toStdString();
    // Event lines are the event channel's to decode, and to report when they cannot be.
    if (RPCResponseWrapper::peekType(bytes) == RPCContentType::event)
        return;
    // The reader goes with the line, so that a large answer is read where it is decoded.
    std::optional<QString> reqId = RPCResponseWrapper::peekReqId(bytes);
    const Completion *waiting = reqId ? m_pending.value(*reqId) : nullptr;
    const bool heavy = bytes.size() >= kHeavyLineBytes;
    m_decoding.decode(
        [this, bytes = std::move(bytes), reqId = std::move(reqId), read = waiting ? waiting->read : ResponseReader()] {
            DecodedLine decoded {std::nullopt, std::nullopt, reqId, false, {}, nullptr};
            try {
                decoded.envelope = RPCResponseWrapper::deserialize(bytes);
            } catch (const DecodingError &error) {
                decoded.error = error;
            }
            if (read && decoded.envelope && decoded.envelope->type == RPCContentType::procedure
                && decoded.envelope->reqId == reqId) {
                decoded.read = true;
                readInto(decoded.result, decoded.failure, read, *std::exchange(decoded.envelope, std::nullopt));
            }
            return [this, decoded = std::move(decoded)]() mutable { finish(std::move(decoded)); };
        },
        heavy);
}

void MethodChannelDesktop::finish(DecodedLine line)
{
    if (line.error) {
        // Every other line passes this channel, so it alone reports the undecodable ones: with the
        // reason, never the content, which came from outside and may carry anything.
        logger().error(QStringLiteral("MethodChannelDesktop: dropped a line"), LogError(*line.error));
        // A response that names a waiting request but cannot be read ends that request with the
        // decoding error, instead of leaving its caller waiting for an answer that already came.
        if (line.reqId && m_pending.contains(*line.reqId))
            complete(*line.reqId, std::nullopt, std::make_exception_ptr(*line.error));
        return;
    }
    if (!line.read && line.envelope->type != RPCContentType::procedure)
        return;
    const QString reqId = line.read ? *line.reqId : line.envelope->reqId;
    Completion *completion = m_pending.value(reqId);
    if (!completion) {
        logger().error(QStringLiteral("MethodChannelDesktop: Cannot find completer for reqId %1, ignoring").arg(reqId));
        return;
    }
    // Not read on its way here: the line named another request before it was decoded, or its request
    // was sent after the line came.
    if (!line.read)
        readInto(line.result, line.failure, completion->read, std::move(*line.envelope));
    if (line.failure)
        complete(reqId, std::nullopt, line.failure);
    else
        complete(reqId, std::move(line.result), nullptr);
}

void MethodChannelDesktop::complete(const QString &reqId, std::optional<std::any> response, std::exception_ptr failure)
{
    Completion *completion = m_pending.take(reqId);
    completion->response = std::move(response);
    completion->failure = std::move(failure);
    // The caller runs on from here; it may even destroy this channel, which is not touched after.
    if (completion->waiter)
        completion->waiter.resume();
}
