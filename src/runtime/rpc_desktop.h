#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

// Receives one incoming line. The registrant owns it; the transport only keeps a weak reference,
// so a handler whose owner is gone is skipped instead of called.
using ReceiveHandler = std::function<void(const QString &line)>;
using DisconnectHandler = std::function<void()>;

// The line transport to the daemon: lines out, lines in, and word when the connection ends.
class RPCTransport {
public:
    virtual ~RPCTransport() = default;

    // Connects; fails with the error of the first step that fails.
    virtual QCoro::Task<> start() = 0;
    // Forgets every receive handler; the connection and the disconnect handler stay.
    virtual QCoro::Task<> stop() = 0;
    // Writes `text` as one line to every open connection. Never reports a failure to the caller.
    virtual void send(const QString &text) = 0;
    // Adds a receive handler; adding one that is already there changes nothing.
    virtual void onReceive(const std::shared_ptr<ReceiveHandler> &handler) = 0;
    // Replaces the disconnect handler.
    virtual void onDisconnectFromServer(DisconnectHandler handler) = 0;
};

// The transport of this platform, not yet started.
QCoro::Task<std::shared_ptr<RPCTransport>> getRPCTransportCurrentPlatform();
