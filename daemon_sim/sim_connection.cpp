/*
 * Moves bytes between one local socket and the line-based signals above it. Arriving data and
 * drained output both lead to pump(), which reads a chunk, has it split into lines and emits them
 * one at a time for as long as the unsent output stays within its cap. Answers go out through
 * writeLine() and unrequested events through pushLine(), and both count towards that cap.
 */
#include "sim_connection.h"

#include "runtime/log_desktop.h"

#include <QLocalSocket>

namespace {

// What is read from the socket at once; the rest waits in the kernel.
constexpr qint64 kReadChunkBytes = 64 * 1024;

} // namespace

SimConnection::SimConnection(
    QLocalSocket *socket, int number, QObject *parent, qint64 maxUnsentBytes, qsizetype maxLineBytes)
    : QObject(parent)
    , m_socket(socket)
    , m_number(number)
    , m_maxUnsentBytes(maxUnsentBytes)
    , m_splitter(maxLineBytes)
{
    m_socket->setParent(this);
    // Without a limit Qt would go on filling its own buffer while pump() holds off reading.
    m_socket->setReadBufferSize(kReadChunkBytes);
    connect(m_socket, &QLocalSocket::readyRead, this, &SimConnection::pump);
    // Restarts a pump that stopped on unsent output: lines already read may be waiting, and no
    // readyRead would come for them.
    connect(m_socket, &QLocalSocket::bytesWritten, this, &SimConnection::pump);
    connect(m_socket, &QLocalSocket::disconnected, this, [this] { emit closed(this); });
}

void SimConnection::writeLine(const QByteArray &line)
{
    if (m_socket->state() != QLocalSocket::ConnectedState)
        return;
    m_socket->write(line + '\n');
}

void SimConnection::pushLine(const QByteArray &line)
{
    // The test comes before the new line is added, so the total may pass the cap by one line;
    // exactly at the cap, the line is still written.
    if (m_socket->state() == QLocalSocket::ConnectedState && unsentBytes() > m_maxUnsentBytes) {
        logger().log(
            LogLevel::warning, QStringLiteral("Client %1 leaves its events unread, disconnecting").arg(m_number));
        // abort() discards the unsent bytes, where close() would wait for a client that is not
        // reading.
        m_socket->abort();
        return;
    }
    writeLine(line);
}

void SimConnection::close()
{
    m_socket->disconnectFromServer();
}

qint64 SimConnection::unsentBytes() const
{
    return m_socket->bytesToWrite();
}

void SimConnection::pump()
{
    // A handler may write, and writing may report bytes written: one pass at a time.
    if (m_pumping)
        return;
    m_pumping = true;
    // Checked again before each line, because the handler of the last one may have written a large
    // answer or ended the connection. Lines not handed on stay in m_received for the next call.
    while (m_socket->state() == QLocalSocket::ConnectedState && unsentBytes() <= m_maxUnsentBytes) {
        if (m_received.isEmpty()) {
            if (m_socket->bytesAvailable() == 0)
                break;
            m_received = m_splitter.feed(m_socket->read(kReadChunkBytes));
            // Complete lines that came in the same chunk are dropped too.
            if (m_splitter.overlong()) {
                logger().log(LogLevel::warning,
                    QStringLiteral("Client %1 sent a line longer than the line cap, disconnecting").arg(m_number));
                m_received.clear();
                m_socket->abort();
                break;
            }
            // The chunk may have completed no line, and takeFirst() needs a non-empty list.
            continue;
        }
        const QByteArray line = m_received.takeFirst();
        if (!line.isEmpty())
            emit lineReceived(this, line);
    }
    m_pumping = false;
}
