/*
 * Accepts local clients, numbers them and passes their lines on as its own signal. The list of
 * connections is the shared state: acceptPending() adds to it and the closed signal takes entries
 * off, possibly while another method is going through it. A restart is a drop of all clients, a
 * closed socket and a delayed second listen() on the same path.
 */
#include "sim_server.h"

#include "sim_connection.h"

#include "runtime/log_desktop.h"

#include <QFile>
#include <QLocalSocket>
#include <QTimer>

SimServer::SimServer(QString path, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
{
    // Access options take effect when the socket is created, so they are set before listen().
    m_server.setSocketOptions(QLocalServer::WorldAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SimServer::acceptPending);
}

SimServer::~SimServer()
{
    m_server.close();
}

bool SimServer::listen()
{
    // A file at the path does not prove that a daemon is alive, as a crash leaves it behind. Only
    // an accepted connection within 500 ms counts as busy; a leftover file is removed because it
    // would make listen() fail.
    if (QFile::exists(m_path)) {
        QLocalSocket probe;
        probe.connectToServer(m_path);
        if (probe.waitForConnected(500)) {
            probe.abort();
            m_error = QStringLiteral("another daemon already listens on %1").arg(m_path);
            return false;
        }
        logger().info(QStringLiteral("Removing the stale socket %1").arg(m_path));
        QLocalServer::removeServer(m_path);
    }
    if (!m_server.listen(m_path)) {
        m_error = m_server.errorString();
        return false;
    }
    logger().info(QStringLiteral("Listening on %1").arg(m_path));
    return true;
}

void SimServer::broadcast(const QByteArray &line)
{
    // A client too far behind is disconnected on the way, which takes it off the list.
    for (SimConnection *connection : QList(m_connections))
        connection->pushLine(line);
}

void SimServer::dropAll()
{
    logger().info(QStringLiteral("Dropping %1 connection(s)").arg(m_connections.size()));
    // Goes through a copy: a connection with nothing left to send can close at once and remove
    // itself from m_connections.
    for (SimConnection *connection : QList(m_connections))
        connection->close();
}

void SimServer::restart(std::chrono::milliseconds pause)
{
    logger().info(QStringLiteral("Restarting: back in %1 ms").arg(pause.count()));
    // Announced first, so that receivers give up pending work while the connections still exist.
    emit restarting();
    dropAll();
    m_server.close();
    // With restarts at 0 and 50 ms and a pause of 100 ms, the first timer listens again at 100 and
    // the second finds the server listening at 150. Without that check listen() would find our own
    // socket and report another daemon.
    QTimer::singleShot(pause, this, [this] {
        if (!m_server.isListening() && !listen())
            logger().error(QStringLiteral("Cannot listen again on %1").arg(m_path), LogError(m_error));
    });
}

void SimServer::acceptPending()
{
    // One signal may stand for several waiting clients, so the queue is emptied.
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        auto *connection = new SimConnection(socket, ++m_accepted, this);
        m_connections.append(connection);
        logger().info(QStringLiteral("Client %1 connected").arg(connection->number()));
        connect(connection, &SimConnection::lineReceived, this, &SimServer::lineReceived);
        connect(connection, &SimConnection::closed, this, [this](SimConnection *closed) {
            logger().info(QStringLiteral("Client %1 disconnected").arg(closed->number()));
            m_connections.removeOne(closed);
            // The signal can come from inside the connection's own pushLine() or pump(), which
            // still uses its members afterwards, so deletion waits for the event loop.
            closed->deleteLater();
        });
    }
}
