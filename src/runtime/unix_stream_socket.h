#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

// The client end of a Unix domain stream socket, non-blocking and driven by the event loop. Received
// bytes wait here until read, up to the read-ahead bound: past it the socket stops reading, so the
// kernel holds the rest back, and with it the peer. Written bytes the kernel does not take at once
// wait here, in order, until it does.
class UnixStreamSocket : public QObject {
    Q_OBJECT
public:
    enum class State { Unconnected, Connecting, Connected };

    explicit UnixStreamSocket(QObject *parent = nullptr);
    ~UnixStreamSocket() override;
    UnixStreamSocket(const UnixStreamSocket &) = delete;
    UnixStreamSocket &operator=(const UnixStreamSocket &) = delete;

    // Connects an unconnected socket. A local connect settles at once, but while the listener's
    // backlog is full the socket stays connecting, without a time limit, until there is room.
    void connectToPath(const QString &path);
    State state() const { return m_state; }
    // Why the last connect, read or write failed, in the system's words.
    QString errorString() const { return m_errorString; }

    // Received bytes not yet read; they stay readable after the connection ends.
    qint64 bytesAvailable() const { return m_inbox.size(); }
    QByteArray read(qint64 maxBytes);
    // The most received bytes held unread; 0 holds any number.
    void setReadBufferSize(qint64 bytes);

    // False when the socket is not connected, or when the write failed: that ends the connection,
    // and `disconnected` is emitted before this returns.
    bool write(QByteArrayView bytes);

signals:
    void stateChanged();
    void readyRead();
    // The peer closed or reset the connection, or a write failed. Emitted once per connection.
    void disconnected();

private:
    void tryConnect();
    void receive();
    void sendQueued();
    // What the kernel took of `bytes`, or -1 after the failure ended the connection.
    qsizetype sendNow(QByteArrayView bytes);
    qint64 readRoom() const;
    void updateReadNotifier();
    // Ends a connection or a connection attempt; an `error` of 0 is a clean end.
    void end(int error);
    void closeDescriptor();
    void setState(State state);

    int m_descriptor = -1;
    State m_state = State::Unconnected;
    QByteArray m_address;
    QTimer m_connectRetry;
    // Watch the descriptor while connected.
    QSocketNotifier m_readNotifier {QSocketNotifier::Read};
    QSocketNotifier m_writeNotifier {QSocketNotifier::Write};
    QByteArray m_inbox;
    QByteArray m_outbox;
    qint64 m_readBufferSize = 0;
    QString m_errorString;
};
