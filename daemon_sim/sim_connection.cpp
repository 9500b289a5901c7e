#include "sim_connection.h"

#include <QLocalSocket>

SimConnection::SimConnection(QLocalSocket *socket, int number, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_number(number)
{
    m_socket->setParent(this);
    connect(m_socket, &QLocalSocket::readyRead, this, &SimConnection::readAvailable);
    connect(m_socket, &QLocalSocket::disconnected, this, [this] { emit closed(this); });
}

void SimConnection::writeLine(const QByteArray &line)
{
    if (m_socket->state() != QLocalSocket::ConnectedState)
        return;
    m_socket->write(line + '\n');
}

void SimConnection::close()
{
    m_socket->disconnectFromServer();
}

void SimConnection::readAvailable()
{
    for (const QByteArray &line : m_splitter.feed(m_socket->readAll())) {
        if (!line.isEmpty())
            emit lineReceived(this, line);
    }
}
