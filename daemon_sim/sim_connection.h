#pragma once

#include "line_splitter.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class QLocalSocket;

// One connected client: cuts what it sends into lines and writes lines back to it. A client that
// sends requests without reading the answers is read no further while its unsent answers pass
// `maxUnsentBytes`, so it cannot grow our memory without bound; a client that leaves that much of
// its events unread is disconnected, as events cannot wait; a line past the line cap ends the
// connection.
class SimConnection : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxUnsentBytes = qint64(16) * 1024 * 1024;

    // Takes ownership of `socket`.
    SimConnection(QLocalSocket *socket, int number, QObject *parent = nullptr, qint64 maxUnsentBytes = kMaxUnsentBytes,
        qsizetype maxLineBytes = LineFramer::kMaxLineBytes);

    int number() const { return m_number; }
    // Writes `line` followed by a line feed; the bytes go out as they are.
    void writeLine(const QByteArray &line);
    // The same for a line the client did not ask for; ends the connection instead while the unsent
    // bytes pass the cap.
    void pushLine(const QByteArray &line);
    // Ends the connection once what was written has gone out.
    void close();
    // Bytes written but not yet taken by the client.
    qint64 unsentBytes() const;

signals:
    void lineReceived(SimConnection *connection, const QByteArray &line);
    void closed(SimConnection *connection);

private:
    // Hands on received lines while the client keeps up with its answers.
    void pump();

    QLocalSocket *m_socket;
    int m_number;
    qint64 m_maxUnsentBytes;
    LineSplitter m_splitter;
    QList<QByteArray> m_received; // lines read but not handed on yet
    bool m_pumping = false;
};
