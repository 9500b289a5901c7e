#pragma once

#include "app/rpc_client/decoding_queue.h"
#include "app/rpc_client/request_cancellation.h"
#include "runtime/rpc_desktop.h"
#include "shared/rpc_common.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QVariantMap>

#include <any>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>

// Sends procedure requests and matches each response to its request by request identifier. Responses
// reach their callers in the order they came; a large one is decoded off the interface thread.
class MethodChannelDesktop {
public:
    static constexpr const char *kLabel = "MethodChannelDesktop";
    // What a caller makes of the envelope of its response. It runs where the response is decoded,
    // maybe on the decoding thread, so it may touch nothing shared; what it throws reaches the caller.
    using ResponseReader = std::function<std::any(RPCResponseWrapper envelope)>;
    // Response lines from this size on are decoded off the interface thread: about a millisecond of work.
    static constexpr std::size_t kHeavyLineBytes = 32 * 1024;

    explicit MethodChannelDesktop(std::shared_ptr<RPCTransport> transport);
    // Every request still waiting ends with RequestAbandoned.
    ~MethodChannelDesktop();
    MethodChannelDesktop(const MethodChannelDesktop &) = delete;
    MethodChannelDesktop &operator=(const MethodChannelDesktop &) = delete;

    // Sends `procedure` with the payload under "json_data" and waits, without limit, for its
    // response: the decoded envelope, whose data and error class the caller reads. It is handed on
    // as decoded, not as text, so that a large answer is read once. Throws std::invalid_argument at
    // once for an unknown procedure; `cancellation`, when given, lets the caller give the request up.
    QCoro::Task<RPCResponseWrapper> invokeMethod(
        const QString &procedure, const QVariantMap &arguments, std::shared_ptr<RequestCancellation> cancellation = {});
    // The same, returning what `read` makes of the envelope.
    QCoro::Task<std::any> invokeMethodAndRead(const QString &procedure, const QVariantMap &arguments,
        ResponseReader read, std::shared_ptr<RequestCancellation> cancellation = {});

    qsizetype pendingCount() const { return m_pending.size(); }
    // Response lines received and not yet handed on; a large one is decoded for a moment.
    qsizetype decodingCount() const { return m_decoding.waiting(); }
    // The lines still being decoded are dropped, so that a retired connection answers nobody any more:
    // their requests wait on, to be abandoned with the channel.
    void dropLinesInDecoding() { m_decoding.drop(); }

private:
    struct Completion {
        std::coroutine_handle<> waiter;
        ResponseReader read;
        std::optional<std::any> response;
        std::exception_ptr failure;
    };
    struct ResponseAwaiter;
    class CancellationHook;
    struct DecodedLine;

    void _handleResponse(const QString &line);
    void finish(DecodedLine line);
    void complete(const QString &reqId, std::optional<std::any> response, std::exception_ptr failure);

    std::shared_ptr<RPCTransport> m_transport;
    std::shared_ptr<ReceiveHandler> m_handler;
    QHash<QString, Completion *> m_pending;
    // Last, so that it goes first: a response still being decoded is then dropped before anything
    // its delivery would touch.
    DecodingQueue m_decoding;
};
