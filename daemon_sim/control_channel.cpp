/*
 * Accepts connections on a local socket and turns each received line into one call on the daemon:
 * its fault plan, server, engine, accounts or scenario. The answer goes back to the connection
 * that sent the line. execute() peels words off the command from the left, so the order of the
 * takeWord() calls is the grammar of each command. Whatever is left after the last word is free
 * text, such as error data or a raw line.
 */
#include "control_channel.h"

#include "sim_connection.h"
#include "sim_daemon.h"
#include "totp.h"

#include "runtime/line_framer.h"
#include "runtime/log_desktop.h"
#include "shared/exceptions.h"

#include <QDateTime>
#include <QLocalSocket>
#include <QUuid>

#include <limits>

using json = nlohmann::ordered_json;

namespace {

// The padding size of "raw giant" when the command names none.
constexpr qsizetype defaultGiantBytes = 4 * 1024 * 1024;
// Enough to pass the client's line cap several times over, and small enough to allocate.
constexpr qint64 maxGiantBytes = qint64(2) * LineFramer::kMaxLineBytes;

// Splits off the first blank-separated word of `text`, leaving the rest in `text`.
QByteArray takeWord(QByteArray &text)
{
    // For "delay x 500" this returns "delay" and leaves "x 500". Just the space character
    // separates words, so a tab inside the text stays part of its word. Empty text gives an empty
    // word, which is how callers notice a missing argument.
    text = text.trimmed();
    const qsizetype blank = text.indexOf(' ');
    const QByteArray word = blank < 0 ? text : text.left(blank);
    text = blank < 0 ? QByteArray() : text.mid(blank + 1).trimmed();
    return word;
}

// Empty when the word is missing, is not a decimal integer or does not fit in 64 bits, so one
// check at the caller covers all three.
std::optional<qint64> number(const QByteArray &word)
{
    bool ok = false;
    const qint64 value = word.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

QByteArray error(const QByteArray &reason)
{
    return "error " + reason;
}

} // namespace

ControlChannel::ControlChannel(SimDaemon &daemon, QString path, QObject *parent)
    : QObject(parent)
    , m_daemon(daemon)
    , m_path(std::move(path))
{
    // Restricts the socket to the user who runs the daemon; the option has to be set before
    // listen() to take effect.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        // Drains the queue, so that connections which arrived together are all taken up. Numbers
        // start at 1 because the counter is raised before use.
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            auto *connection = new SimConnection(socket, ++m_accepted, this);
            connect(connection, &SimConnection::lineReceived, this,
                [this](SimConnection *from, const QByteArray &line) { from->writeLine(execute(line)); });
            // The signal comes from the connection itself, so deleting it on the spot would
            // destroy an object whose code is still running. deleteLater() waits for the event
            // loop.
            connect(connection, &SimConnection::closed, this, [](SimConnection *closed) { closed->deleteLater(); });
        }
    });
}

ControlChannel::~ControlChannel()
{
    m_server.close();
}

bool ControlChannel::listen()
{
    // On Unix a socket file left by a process that died would make listen() fail with the address
    // in use.
    QLocalServer::removeServer(m_path);
    if (!m_server.listen(m_path))
        return false;
    logger().info(QStringLiteral("Control socket on %1").arg(m_path));
    return true;
}

QByteArray ControlChannel::execute(const QByteArray &command)
{
    QByteArray rest = command;
    const QByteArray verb = takeWord(rest);
    // Logs the verb alone, so the arguments stay out of this message.
    logger().info(QStringLiteral("Control: %1").arg(QString::fromUtf8(verb)));
    if (verb == "fail") {
        // The words are taken in separate statements because each call shortens `rest`; reordering
        // them would change the command's syntax.
        const auto procedure = fromString<RPCProcedureName>(takeWord(rest).toStdString());
        const auto times = number(takeWord(rest));
        const auto errorClass = fromString<RPCErrorClass>(takeWord(rest).toStdString());
        if (!procedure)
            return error("unknown procedure");
        // The upper bound keeps the conversion to int below from changing the value. Zero is
        // accepted and cancels the plan, since failNext() erases the old one and stores nothing.
        if (!times || *times < 0 || *times > std::numeric_limits<int>::max() || !errorClass)
            return error("usage: fail <procedure> <times> <platform|sdk|generic> [<data>]");
        // Without a data argument the failure carries an empty object. What follows the error
        // class is parsed as a whole, so the JSON may contain blanks.
        json data = json::object();
        if (!rest.isEmpty()) {
            try {
                data = parseJsonLine(std::string_view(rest.constData(), rest.size()));
            } catch (const DecodingError &) {
                return error("the error data is not JSON");
            }
        }
        m_daemon.faults().failNext(*procedure, int(*times), SimFailure(*errorClass, data));
        return "ok";
    }
    if (verb == "delay") {
        const auto procedure = fromString<RPCProcedureName>(takeWord(rest).toStdString());
        const auto milliseconds = number(takeWord(rest));
        if (!procedure)
            return error("unknown procedure");
        // Zero is valid and removes the delay.
        if (!milliseconds || *milliseconds < 0)
            return error("usage: delay <procedure> <milliseconds>");
        m_daemon.faults().setDelay(*procedure, std::chrono::milliseconds(*milliseconds));
        return "ok";
    }
    if (verb == "drop") {
        m_daemon.server().dropAll();
        return "ok";
    }
    if (verb == "restart") {
        m_daemon.server().restart(m_daemon.scenario().timings().restartPause);
        return "ok";
    }
    // sendRaw() takes its second argument by reference, so it sees `rest` with the kind already
    // cut off, whichever argument is evaluated first.
    if (verb == "raw")
        return sendRaw(takeWord(rest), rest);
    if (verb == "event") {
        const auto routeId = number(takeWord(rest));
        const QByteArray status = takeWord(rest);
        if (!routeId || status.isEmpty())
            return error("usage: event <routeId> <status>");
        m_daemon.pushEvent(*routeId, status.toStdString());
        return "ok";
    }
    if (verb == "link-loss") {
        const auto routeId = number(takeWord(rest));
        if (!routeId)
            return error("usage: link-loss <routeId>");
        return m_daemon.engine().loseLink(*routeId) ? QByteArray("ok") : error("no active route with that id");
    }
    if (verb == "service") {
        const std::string serviceId = takeWord(rest).toStdString();
        const QByteArray change = takeWord(rest);
        // Three states: empty for an unknown change, false when no service has the id, true when
        // the change was made. The first gives the usage text, the second its own error.
        std::optional<bool> found;
        if (change == "online" || change == "offline")
            found = m_daemon.accounts().setServiceActive(serviceId, change == "online");
        else if (change == "local-ip")
            // Invalid UTF-8 would make the answers unwritable.
            found = m_daemon.accounts().setServiceLocalIp(serviceId, QString::fromUtf8(rest).toStdString());
        if (serviceId.empty() || !found)
            return error("usage: service <id> online|offline|local-ip <text>");
        return *found ? QByteArray("ok") : error("no service with that id");
    }
    if (verb == "totp") {
        // An unknown account and one without a key get the same answer.
        const ScenarioUser *user = m_daemon.scenario().findUser(QString::fromUtf8(takeWord(rest)));
        if (!user || !user->totpKey)
            return error("no account with an authenticator secret");
        return "ok " + Totp::code(*user->totpKey, QDateTime::currentSecsSinceEpoch()).toLatin1();
    }
    return error("unknown command");
}

QByteArray ControlChannel::sendRaw(const QByteArray &kind, const QByteArray &rest)
{
    QByteArray line;
    // The text stops after a key, with no value and no closing braces, so it can't parse as JSON.
    if (kind == "malformed") {
        line = R"({"reqId":"0c1d2e3f","type":"procedure","data":{"routeId":)";
    } else if (kind == "invalid-utf8") {
        // In UTF-8 the byte c3 must be followed by one from 80 to bf, and 28 is not; ff and fe
        // occur nowhere in valid UTF-8. The JSON structure around them is complete.
        line = "{\"reqId\":\"\xc3\x28\",\"type\":\"event\",\"data\":{\"type\":\"\xff\xfe\"}}";
    } else if (kind == "unknown-reqid") {
        // A fresh random UUID matches no request a client has waiting, while the rest has the
        // shape of an ordinary response.
        const json response = {{"reqId", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
            {"type", "procedure"}, {"data", json::object()}};
        line = QByteArray::fromStdString(response.dump());
    } else if (kind == "giant") {
        // Counts the padding alone, so the finished line is longer by the JSON around it.
        const auto bytes = rest.isEmpty() ? std::optional<qint64>(defaultGiantBytes) : number(rest);
        if (!bytes || *bytes < 0)
            return error("usage: raw giant [<bytes>]");
        if (*bytes > maxGiantBytes)
            return error("raw giant takes at most " + QByteArray::number(maxGiantBytes) + " bytes");
        // Built as bytes: a JSON value of this size would be copied several times over.
        line = R"({"reqId":"giant","type":"event","data":{"type":"Padding","padding":")"
            + QByteArray(qsizetype(*bytes), 'x') + R"("}})";
    } else if (kind == "text") {
        // takeWord() has trimmed the text at both ends; blanks inside it are kept.
        line = rest;
    } else {
        return error("usage: raw malformed | invalid-utf8 | unknown-reqid | giant [<bytes>] | text <line>");
    }
    m_daemon.server().broadcast(line);
    return "ok";
}
