#pragma once

#include "runtime/line_framer.h"
#include "runtime/rpc_desktop.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <deque>
#include <vector>

class UnixStreamSocket;

// The daemon's socket. Tests reach another path through the constructor, never through a setting.
inline constexpr const char *kRPCSocketPath = "/var/run/rarezudov.sock";

// The receive pipeline of one socket: its bytes become lines for the data callback, and an error of
// the pipeline or the end of the stream calls the done callback. A child of the socket, so it lives
// exactly as long as the socket does.
//
// A daemon may send thousands of lines at once. They are handed on in slices of a few milliseconds,
// one slice per pass of the event loop, so the rest of the program keeps running meanwhile; the
// first slice of a quiet socket goes at once, sparing an answer a pass of its own. Order is
// kept, the done callback comes after every line received before it, and the socket is read only as
// fast as lines are handed on, so a flood waits in the kernel rather than in our memory.
class ReceivePipeline : public QObject {
public:
    // The time one pass of the event loop spends handing on lines, before it lets other work run.
    static constexpr std::chrono::milliseconds kPassBudget {5};

    ReceivePipeline(UnixStreamSocket *socket, LineFramer::LineSink onData, std::function<void()> onDone);

    // No callback is called after this, even from a slice that is still being handed on.
    void detach();

private:
    // A line, or the done callback's turn.
    struct Arrival {
        QString line;
        bool done = false;
    };

    void deliverSlice();
    bool readChunk();
    void scheduleDelivery();
    void deliverOrSchedule();

    UnixStreamSocket *m_socket;
    LineFramer::LineSink m_onData;
    std::function<void()> m_onDone;
    LineFramer m_framer;
    // Framed but not yet handed on; refilled from the socket only once empty.
    std::deque<Arrival> m_arrivals;
    // Runs the next slice on a later pass, after what else is waiting.
    QTimer m_nextSlice;
    bool m_delivering = false;
    bool m_detached = false;
};

ReceivePipeline *registerCallback(UnixStreamSocket *socket, LineFramer::LineSink onData, std::function<void()> onDone);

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
        UnixStreamSocket *socket;
        ReceivePipeline *pipeline;
    };

    void handleLine(const QString &line);
    void handleDone(UnixStreamSocket *socket);

    QString m_socketPath;
    std::vector<std::weak_ptr<ReceiveHandler>> m_receiveHandlers;
    DisconnectHandler m_disconnectHandler;
    // Every connection ever made, closed ones too: a closed connection may still drain lines.
    std::vector<Connection> m_connections;
    // The open connections, in the order they were made.
    std::vector<UnixStreamSocket *> m_sockets;
};
