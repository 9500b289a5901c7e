#include "runtime/rpc_desktop_linux.h"

#include "runtime/log_desktop.h"
#include "runtime/unix_stream_socket.h"
#include "shared/exceptions.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

// Bytes taken from the socket at a time, and the most the socket reads ahead of us; past that the
// kernel holds the rest back, and with it the daemon.
constexpr qint64 kReadChunkBytes = qint64(64) * 1024;
constexpr qint64 kReadAheadBytes = qint64(1024) * 1024;

} // namespace

ReceivePipeline::ReceivePipeline(UnixStreamSocket *socket, LineFramer::LineSink onData, std::function<void()> onDone)
    : QObject(socket)
    , m_socket(socket)
    , m_onData(std::move(onData))
    , m_onDone(std::move(onDone))
    , m_framer([this](const QString &line) { m_arrivals.push_back({line}); },
          [this](const QString &reason) {
              // The reason only: the line came from outside and may carry anything.
              logger().error(QStringLiteral("RPCTransportLinux: dropped a line, ") + reason);
              m_arrivals.push_back({{}, true});
          })
{
    socket->setReadBufferSize(kReadAheadBytes);
    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(0);
    connect(&m_nextSlice, &QTimer::timeout, this, &ReceivePipeline::deliverSlice);
    connect(socket, &UnixStreamSocket::readyRead, this, &ReceivePipeline::deliverOrSchedule);
    connect(socket, &UnixStreamSocket::disconnected, this, [this] {
        // What the socket still holds is all that will come, at most its read-ahead: it goes first.
        while (readChunk()) { }
        m_framer.finish();
        m_arrivals.push_back({{}, true});
        scheduleDelivery();
    });
}

void ReceivePipeline::detach()
{
    m_detached = true;
    m_framer.detach();
}

void ReceivePipeline::deliverSlice()
{
    const QScopedValueRollback delivering(m_delivering, true);
    const QDeadlineTimer passEnd(kPassBudget);
    while (!m_detached && !passEnd.hasExpired() && (!m_arrivals.empty() || readChunk())) {
        if (m_arrivals.empty())
            continue; // that chunk ended inside a line
        const Arrival arrival = std::move(m_arrivals.front());
        m_arrivals.pop_front();
        if (arrival.done)
            m_onDone();
        else
            m_onData(arrival.line);
    }
    if (!m_arrivals.empty() || m_socket->bytesAvailable() > 0)
        scheduleDelivery();
}

bool ReceivePipeline::readChunk()
{
    const qint64 available = m_socket->bytesAvailable();
    if (available <= 0)
        return false;
    // No more than is there: a read of a whole chunk allocates the whole chunk, and freeing a block
    // that large makes the allocator tidy its heap, for every answer however small.
    m_framer.push(m_socket->read(std::min(available, kReadChunkBytes)));
    return true;
}

void ReceivePipeline::deliverOrSchedule()
{
    // Nothing waits ahead of what just came, and no slice is running further up the stack.
    if (!m_detached && !m_nextSlice.isActive() && !m_delivering && m_arrivals.empty())
        deliverSlice();
    else
        scheduleDelivery();
}

void ReceivePipeline::scheduleDelivery()
{
    if (!m_detached && !m_nextSlice.isActive())
        m_nextSlice.start();
}

ReceivePipeline *registerCallback(UnixStreamSocket *socket, LineFramer::LineSink onData, std::function<void()> onDone)
{
    return new ReceivePipeline(socket, std::move(onData), std::move(onDone));
}

QCoro::Task<std::shared_ptr<RPCTransport>> getRPCTransportCurrentPlatform()
{
    co_return std::make_shared<RPCTransportLinux>();
}

RPCTransportLinux::RPCTransportLinux(QString socketPath)
    : m_socketPath(std::move(socketPath))
{
}

RPCTransportLinux::~RPCTransportLinux()
{
    // This may run inside one of the sockets' own signals, so they go later, deaf from now on. While
    // the application object is being torn down nothing runs later any more, and posting would hang.
    const bool closingDown = QCoreApplication::closingDown() || !QCoreApplication::instance();
    for (const auto &connection : m_connections) {
        connection.pipeline->detach();
        if (closingDown)
            delete connection.socket;
        else
            connection.socket->deleteLater();
    }
}

QCoro::Task<> RPCTransportLinux::start()
{
    if (!QFileInfo::exists(m_socketPath))
        throw GeneralError(QStringLiteral("Cannot open UNIX socket path ") + m_socketPath);

    auto socket = std::make_unique<UnixStreamSocket>();
    socket->connectToPath(m_socketPath);
    // A local connect usually settles at once; a full backlog keeps it connecting, without a time limit.
    while (socket->state() == UnixStreamSocket::State::Connecting)
        co_await qCoro(socket.get(), &UnixStreamSocket::stateChanged);
    if (socket->state() != UnixStreamSocket::State::Connected)
        throw GeneralError(socket->errorString());

    UnixStreamSocket *open = socket.release();
    m_sockets.push_back(open);
    m_connections.push_back({open,
        registerCallback(
            open, [this](const QString &line) { handleLine(line); }, [this, open] { handleDone(open); })});
}

QCoro::Task<> RPCTransportLinux::stop()
{
    m_receiveHandlers.clear();
    co_return;
}

void RPCTransportLinux::send(const QString &text)
{
    const QByteArray line = text.toUtf8() + '\n';
    std::vector<UnixStreamSocket *> failed;
    for (UnixStreamSocket *socket : m_sockets) {
        if (!socket->write(line)) {
            logger().error("RPCTransportLinux: write error", LogError(socket->errorString()));
            failed.push_back(socket);
        }
    }
    std::erase_if(m_sockets, [&](UnixStreamSocket *socket) { return std::ranges::count(failed, socket) > 0; });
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

void RPCTransportLinux::handleDone(UnixStreamSocket *socket)
{
    logger().debug("RPCTransportLinux: Client disconnected");
    std::erase(m_sockets, socket);
    if (!m_disconnectHandler) {
        logger().error("RPCTransportLinux: onDisconnectFromServer is not yet called");
        return;
    }
    m_disconnectHandler();
}
