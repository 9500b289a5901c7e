#pragma once

#include "runtime/line_framer.h"
#include "runtime/rpc_desktop.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QLocalSocket;

// The daemon's socket. Tests reach another path through the constructor, never through a setting.
inline constexpr const char *kRPCSocketPath = "/var/run/rarezudov.sock";

// The receive pipeline of one socket: its bytes become lines for the data callback, and an error of
// the pipeline or the end of the stream calls the done callback. A child of the socket, so it lives
// exactly as long as the socket does.
class ReceivePipeline : public QObject {
public:
    ReceivePipeline(QLocalSocket *socket, LineFramer::LineSink onData, std::function<void()> onDone);

    // No callback is called after this, even from a read that is still being handled.
    void detach();

private:
    void readAvailable();

    QLocalSocket *m_socket;
    std::function<void()> m_onDone;
    LineFramer m_framer;
    bool m_detached = false;
};

ReceivePipeline *registerCallback(QLocalSocket *socket, LineFramer::LineSink onData, std::function<void()> onDone);

// The transport over the daemon's Unix domain socket.
class RPCTransportLinux : public RPCTransport {
public:
    explicit RPCTransportLinux(QString socketPath = QString::fromLatin1(kRPCSocketPath));
    ~RPCTransportLinux() override;
    RPCTransportLinux(const RPCTransportLinux &) = delete;
    RPCTransportLinux &operator=(const RPCTransportLinux &) = delete;

    QCoro::Task<> start() override;
    QCoro::Task<> stop() override;
    void send(const QString &text) override;
    void onReceive(const std::shared_ptr<ReceiveHandler> &handler) override;
    void onDisconnectFromServer(DisconnectHandler handler) override;

    qsizetype socketCount() const { return qsizetype(m_sockets.size()); }

private:
    struct Connection {
        QLocalSocket *socket;
        ReceivePipeline *pipeline;
    };

    void handleLine(const QString &line);
    void handleDone(QLocalSocket *socket);

    QString m_socketPath;
    std::vector<std::weak_ptr<ReceiveHandler>> m_receiveHandlers;
    DisconnectHandler m_disconnectHandler;
    // Every connection ever made, closed ones too: a closed connection may still drain lines.
    std::vector<Connection> m_connections;
    // The open connections, in the order they were made.
    std::vector<QLocalSocket *> m_sockets;
};
