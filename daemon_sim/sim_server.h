#pragma once

#include <QByteArray>
#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QString>

#include <chrono>

#include "sim_connection.h"

// The daemon's listening socket and its connected clients. Any local user may connect, as to a system
// service that serves desktop clients.
class SimServer : public QObject {
    Q_OBJECT
public:
    explicit SimServer(QString path, QObject *parent = nullptr);
    ~SimServer() override;

    // Starts listening, replacing a socket file that no daemon answers on; false, with the reason in
    // errorString(), when the path is busy or cannot be made.
    bool listen();
    QString errorString() const { return m_error; }
    const QString &path() const { return m_path; }
    bool isListening() const { return m_server.isListening(); }
    qsizetype connectionCount() const { return m_connections.size(); }

    // Pushes `line` to every connected client.
    void broadcast(const QByteArray &line);
    // Ends every connection; the socket keeps listening.
    void dropAll();
    // Ends every connection, stops listening, and listens again on the same path after `pause`.
    void restart(std::chrono::milliseconds pause);

signals:
    void lineReceived(SimConnection *connection, const QByteArray &line);
    // The daemon goes down: what it was still working on ends with it.
    void restarting();

private:
    void acceptPending();

    QString m_path;
    QString m_error;
    QLocalServer m_server;
    QList<SimConnection *> m_connections;
    int m_accepted = 0;
};
