#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>

class SimConnection;
class SimDaemon;

// A second socket, for tests and demonstrations, that injects faults at run time. One command per
// line; each is answered with "ok", "ok <value>" or "error <reason>":
//   fail <procedure> <times> <platform|sdk|generic> [<error data JSON>]
//   answer <procedure> <times> <data JSON object>   answered so, without running the procedure
//   swallow <procedure> <times>   requests read and never answered
//   delay <procedure> <milliseconds>
//   drop                      end every client connection
//   restart                   as do_restart_service
//   raw malformed | invalid-utf8 | unknown-reqid | giant [<bytes>] | text <line>
//   event <routeId> <status>  push a route status event
//   link-loss <routeId>
//   totp <e-mail>             the current authenticator code of that account
//   service <id> online|offline
//   service <id> local-ip <text>   serve the service at this "localIP", address or not
//   routes                    every route with who started it, as JSON
//   settled                   "ok yes" when nothing under way will change by itself, else "ok no"
class ControlChannel : public QObject {
    Q_OBJECT
public:
    ControlChannel(SimDaemon &daemon, QString path, QObject *parent = nullptr);
    ~ControlChannel() override;

    bool listen();
    QString errorString() const { return m_server.errorString(); }

    // Runs one command line and returns its answer.
    QByteArray execute(const QByteArray &command);

private:
    QByteArray sendRaw(const QByteArray &kind, const QByteArray &rest);

    SimDaemon &m_daemon;
    QString m_path;
    QLocalServer m_server;
    int m_accepted = 0;
};
