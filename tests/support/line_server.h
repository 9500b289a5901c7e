#pragma once

#include <QByteArray>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>

// A daemon stand-in for transport and client tests: a Unix socket server on a temporary path that
// takes one client, records the lines it sends, and writes whatever bytes the test gives it.
class LineServer {
public:
    LineServer()
    {
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        m_server.listen(path());
        QObject::connect(&m_server, &QLocalServer::newConnection, [this] {
            m_client = m_server.nextPendingConnection();
            QObject::connect(m_client, &QLocalSocket::readyRead, [this] {
                m_buffer += m_client->readAll();
                for (qsizetype end; (end = m_buffer.indexOf('\n')) >= 0;) {
                    const QByteArray line = m_buffer.left(end);
                    m_buffer.remove(0, end + 1);
                    m_lines.append(line);
                    if (m_onLine)
                        m_onLine(line);
                }
            });
        });
    }

    QString path() const { return m_dir.filePath(QStringLiteral("daemon.sock")); }
    bool connected() const { return m_client != nullptr; }
    const QList<QByteArray> &lines() const { return m_lines; }
    // Called for each line the client sends, after it is recorded.
    void onLine(std::function<void(const QByteArray &)> handler) { m_onLine = std::move(handler); }

    void write(const QByteArray &bytes)
    {
        m_client->write(bytes);
        m_client->flush();
    }
    void disconnectClient() { m_client->disconnectFromServer(); }

private:
    QTemporaryDir m_dir;
    QLocalServer m_server;
    QPointer<QLocalSocket> m_client;
    QByteArray m_buffer;
    QList<QByteArray> m_lines;
    std::function<void(const QByteArray &)> m_onLine;
};
