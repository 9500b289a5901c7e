#pragma once

#include "line_splitter.h"

#include <QByteArray>
#include <QObject>

class QLocalSocket;

// One connected client: cuts what it sends into lines and writes lines back to it.
class SimConnection : public QObject {
    Q_OBJECT
public:
    // Takes ownership of `socket`.
    SimConnection(QLocalSocket *socket, int number, QObject *parent = nullptr);

    int number() const { return m_number; }
    // Writes `line` followed by a line feed; the bytes go out as they are.
    void writeLine(const QByteArray &line);
    // Ends the connection once what was written has gone out.
    void close();

signals:
    void lineReceived(SimConnection *connection, const QByteArray &line);
    void closed(SimConnection *connection);

private:
    void readAvailable();

    QLocalSocket *m_socket;
    int m_number;
    LineSplitter m_splitter;
};
