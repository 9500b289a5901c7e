#include "runtime/rpc_desktop_linux.h"

#include "runtime/log_desktop.h"
#include "shared/exceptions.h"

#include <QCoroSignal>
#include <QFileInfo>
#include <QLocalSocket>

#include <algorithm>

ReceivePipeline::ReceivePipeline(QLocalSocket *socket, LineFramer::LineSink onData, std::function<void()> onDone)
    : QObject(socket), m_socket(socket), m_onDone(onDone),
      m_framer(std::move(onData), [onDone](const QString &) { onDone(); })
{
    connect(socket, &QLocalSocket::readyRead, this, &ReceivePipeline::readAvailable);
    connect(socket, &QLocalSocket::disconnected, this, [this] {
        readAvailable();
        m_framer.finish();
        if (!m_detached)
            m_onDone();
    });
}

void ReceivePipeline::detach()
{
    m_detached = true;
    m_framer.detach();
}

void ReceivePipeline::readAvailable()
{
    while (!m_detached && m_socket->bytesAvailable() > 0)
        m_framer.push(m_socket->read(m_socket->bytesAvailable()));
}

ReceivePipeline *registerCallback(QLocalSocket *socket, LineFramer::LineSink onData, std::function<void()> onDone)
{
    return new ReceivePipeline(socket, std::move(onData), std::move(onDone));
}

QCoro::Task<std::shared_ptr<RPCTransport>> getRPCTransportCurrentPlatform()
{
    co_return std::make_shared<RPCTransportLinux>();
}

RPCTransportLinux::RPCTransportLinux(QString socketPath) : m_socketPath(std::move(socketPath)) {}

RPCTransportLinux::~RPCTransportLinux()
{
    // This may run inside one of the sockets' own signals, so they go later, deaf from now on.
    for (const auto &connection : m_connections) {
        connection.pipeline->detach();
        connection.socket->deleteLater();
    }
}

QCoro::Task<> RPCTransportLinux::start()
{
    if (!QFileInfo::exists(m_socketPath))
        throw GeneralError(QStringLiteral("Cannot open UNIX socket path ") + m_socketPath);

    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(m_socketPath);
    // A local connect usually settles at once; a full backlog keeps it connecting, without a time limit.
    while (socket->state() == QLocalSocket::ConnectingState)
        co_await qCoro(socket.get(), &QLocalSocket::stateChanged);
    if (socket->state() != QLocalSocket::ConnectedState)
        throw GeneralError(socket->errorString());

    QLocalSocket *open = socket.release();
    m_sockets.push_back(open);
    m_connections.push_back({open, registerCallback(
                                       open, [this](const QString &line) { handleLine(line); },
                                       [this, open] { handleDone(open); })});
}

QCoro::Task<> RPCTransportLinux::stop()
{
    m_receiveHandlers.clear();
    co_return;
}

void RPCTransportLinux::send(const QString &text)
{
    const QByteArray line = text.toUtf8() + '\n';
    std::vector<QLocalSocket *> failed;
    for (QLocalSocket *socket : m_sockets) {
        if (socket->write(line) < 0) {
            logger().error("RPCTransportLinux: write error", LogError(socket->errorString()));
            failed.push_back(socket);
        }
    }
    std::erase_if(m_sockets, [&](QLocalSocket *socket) { return std::ranges::count(failed, socket) > 0; });
}

void RPCTransportLinux::onReceive(const std::shared_ptr<ReceiveHandler> &handler)
{
    const bool known = std::ranges::any_of(m_receiveHandlers, [&](const auto &held) { return held.lock() == handler; });
    if (!known)
        m_receiveHandlers.push_back(handler);
}

void RPCTransportLinux::onDisconnectFromServer(DisconnectHandler handler)
{
    m_disconnectHandler = std::move(handler);
}

void RPCTransportLinux::handleLine(const QString &line)
{
    std::erase_if(m_receiveHandlers, [](const auto &held) { return held.expired(); });
    if (m_receiveHandlers.empty())
        logger().error("RPCTransportLinux: onReceive is not yet called");
    // A handler may change the set, so the line goes to the handlers registered when it arrived.
    std::vector<std::shared_ptr<ReceiveHandler>> handlers;
    handlers.reserve(m_receiveHandlers.size());
    for (const auto &held : m_receiveHandlers) {
        if (auto handler = held.lock())
            handlers.push_back(std::move(handler));
    }
    for (const auto &handler : handlers)
        (*handler)(line);
}

void RPCTransportLinux::handleDone(QLocalSocket *socket)
{
    logger().debug("RPCTransportLinux: Client disconnected");
    std::erase(m_sockets, socket);
    if (!m_disconnectHandler) {
        logger().error("RPCTransportLinux: onDisconnectFromServer is not yet called");
        return;
    }
    m_disconnectHandler();
}
