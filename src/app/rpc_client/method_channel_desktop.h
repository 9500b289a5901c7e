#pragma once

#include "app/rpc_client/request_cancellation.h"
#include "runtime/rpc_desktop.h"
#include "shared/rpc_common.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QVariantMap>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>

// Sends procedure requests and matches each response to its request by request identifier.
class MethodChannelDesktop {
public:
    static constexpr const char *kLabel = "MethodChannelDesktop";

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

    qsizetype pendingCount() const { return m_pending.size(); }

private:
    struct Completion {
        std::coroutine_handle<> waiter;
        std::optional<RPCResponseWrapper> response;
        std::exception_ptr failure;
    };
    struct ResponseAwaiter;
    class CancellationHook;

    void _handleResponse(const QString &line);
    void complete(const QString &reqId, std::optional<RPCResponseWrapper> response, std::exception_ptr failure);

    std::shared_ptr<RPCTransport> m_transport;
    std::shared_ptr<ReceiveHandler> m_handler;
    QHash<QString, Completion *> m_pending;
};
