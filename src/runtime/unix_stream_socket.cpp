#include "runtime/unix_stream_socket.h"

#include <QFile>
#include <QPointer>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The most taken from the kernel in one call. Read through a buffer on the stack, so the bytes kept
// take only the memory they need.
constexpr qint64 kReceiveChunkBytes = qint64(64) * 1024;

// A connect refused for a full backlog leaves the socket unconnected and already writable, so there
// is no readiness to wait for: the connect is tried again after this.
constexpr std::chrono::milliseconds kConnectRetry {10};

// The system's own words, in English like the rest of the log whatever the user's locale.
QString errorText(int error)
{
    const char *text = ::strerrordesc_np(error);
    return text ? QString::fromLatin1(text) : QStringLiteral("Error %1").arg(error);
}

} // namespace

UnixStreamSocket::UnixStreamSocket(QObject *parent)
    : QObject(parent)
{
    m_connectRetry.setSingleShot(true);
    m_connectRetry.setInterval(kConnectRetry);
    connect(&m_connectRetry, &QTimer::timeout, this, &UnixStreamSocket::tryConnect);
    connect(&m_readNotifier, &QSocketNotifier::activated, this, &UnixStreamSocket::receive);
    connect(&m_writeNotifier, &QSocketNotifier::activated, this, &UnixStreamSocket::sendQueued);
}

UnixStreamSocket::~UnixStreamSocket()
{
    closeDescriptor();
}

void UnixStreamSocket::connectToPath(const QString &path)
{
    if (m_state != State::Unconnected)
        return;
    m_address = QFile::encodeName(path);
    m_descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_descriptor < 0) {
        m_errorString = errorText(errno);
        return;
    }
    setState(State::Connecting);
    tryConnect();
}

void UnixStreamSocket::tryConnect()
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (m_address.size() >= qsizetype(sizeof address.sun_path)) {
        end(ENAMETOOLONG);
        return;
    }
    std::ranges::copy(m_address, address.sun_path);
    if (::connect(m_descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        // A Unix domain socket never reports a connect in progress: EAGAIN is the full backlog.
        if (errno == EAGAIN)
            m_connectRetry.start();
        else
            end(errno);
        return;
    }
    m_readNotifier.setSocket(m_descriptor);
    updateReadNotifier();
    // Armed only while bytes wait to be sent: a writable socket would wake the loop on every pass.
    m_writeNotifier.setSocket(m_descriptor);
    setState(State::Connected);
}

QByteArray UnixStreamSocket::read(qint64 maxBytes)
{
    const qsizetype count = qBound(qsizetype(0), qsizetype(maxBytes), m_inbox.size());
    QByteArray bytes;
    if (count == m_inbox.size()) {
        bytes = std::exchange(m_inbox, {});
    } else {
        bytes = m_inbox.first(count);
        m_inbox.remove(0, count); // from the front only moves the start, copying nothing
    }
    updateReadNotifier();
    return bytes;
}

void UnixStreamSocket::setReadBufferSize(qint64 bytes)
{
    m_readBufferSize = bytes;
    updateReadNotifier();
}

bool UnixStreamSocket::write(QByteArrayView bytes)
{
    if (m_state != State::Connected) {
        m_errorString = errorText(ENOTCONN);
        return false;
    }
    // Straight to the kernel while nothing waits here, which keeps the order: queueing every write
    // would arm and then disarm the write notifier, waking the event loop twice for each.
    qsizetype sent = 0;
    if (m_outbox.isEmpty() && (sent = sendNow(bytes)) < 0)
        return false;
    if (sent < bytes.size()) {
        m_outbox.append(bytes.sliced(sent));
        m_writeNotifier.setEnabled(true);
    }
    return true;
}

void UnixStreamSocket::receive()
{
    // Until the read-ahead is full or a read comes back short: what the kernel still holds then
    // wakes the loop again.
    std::array<char, kReceiveChunkBytes> chunk;
    bool received = false;
    int endError = -1;
    while (readRoom() > 0) {
        const qint64 wanted = std::min(readRoom(), kReceiveChunkBytes);
        const ssize_t got = ::recv(m_descriptor, chunk.data(), std::size_t(wanted), 0);
        if (got > 0) {
            m_inbox.append(chunk.data(), got);
            received = true;
            if (got == wanted)
                continue;
        } else if (got == 0) {
            endError = 0;
        } else if (errno != EAGAIN && errno != EINTR) {
            endError = errno;
        }
        break;
    }
    updateReadNotifier();
    const QPointer alive(this);
    if (received)
        emit readyRead();
    if (alive && endError >= 0)
        end(endError);
}

void UnixStreamSocket::sendQueued()
{
    const qsizetype sent = sendNow(m_outbox);
    if (sent < 0)
        return;
    m_outbox.remove(0, sent);
    if (m_outbox.isEmpty()) {
        m_outbox.clear(); // gives back the memory of a large write
        m_writeNotifier.setEnabled(false);
    }
}

qsizetype UnixStreamSocket::sendNow(QByteArrayView bytes)
{
    // Never a SIGPIPE for a peer that is gone: that is an error to report, not a reason to end the process.
    const ssize_t sent = ::send(m_descriptor, bytes.data(), std::size_t(bytes.size()), MSG_NOSIGNAL);
    if (sent >= 0)
        return sent;
    if (errno == EAGAIN || errno == EINTR)
        return 0;
    end(errno);
    return -1;
}

qint64 UnixStreamSocket::readRoom() const
{
    return m_readBufferSize > 0 ? m_readBufferSize - m_inbox.size() : kReceiveChunkBytes;
}

void UnixStreamSocket::updateReadNotifier()
{
    if (m_readNotifier.isValid())
        m_readNotifier.setEnabled(readRoom() > 0);
}

void UnixStreamSocket::end(int error)
{
    if (error != 0)
        m_errorString = errorText(error);
    const bool wasConnected = m_state == State::Connected;
    m_connectRetry.stop();
    closeDescriptor();
    m_outbox.clear();
    const QPointer alive(this);
    setState(State::Unconnected);
    if (alive && wasConnected)
        emit disconnected();
}

void UnixStreamSocket::closeDescriptor()
{
    m_readNotifier.setSocket(-1);
    m_writeNotifier.setSocket(-1);
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

void UnixStreamSocket::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}
