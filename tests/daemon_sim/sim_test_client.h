#pragma once

#include "line_splitter.h"
#include "support/run_task.h"

#include <QLocalSocket>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// A bare line client of the daemon socket: sends request lines and keeps every line it receives.
class SimTestClient {
public:
    using json = nlohmann::ordered_json;

    bool connectTo(const QString &path)
    {
        m_socket.connectToServer(path);
        if (!m_socket.waitForConnected(2000))
            return false;
        QObject::connect(&m_socket, &QLocalSocket::readyRead, [this] {
            for (const QByteArray &line : m_splitter.feed(m_socket.readAll())) {
                m_lines.push_back(line);
                // Parsed once as it comes: tests poll these many times over.
                json value = json::parse(line.begin(), line.end(), nullptr, false);
                if (!value.is_discarded())
                    m_parsed.push_back(std::move(value));
            }
        });
        return true;
    }

    bool isConnected() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    void sendLine(const QByteArray &line) { m_socket.write(line + '\n'); }

    // Sends a request and returns its request id.
    std::string send(const std::string &procedure, const json &data = json::object())
    {
        const std::string reqId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        sendLine(QByteArray::fromStdString(
            json {{"reqId", reqId}, {"type", "procedure"}, {"procedure", procedure}, {"data", data}}.dump()));
        return reqId;
    }

    // The response line of `reqId`, once it has come; null when it does not come in time.
    json response(const std::string &reqId, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        json found;
        waitUntil(
            [&] {
                for (const json &line : parsed()) {
                    if (line.value("reqId", "") == reqId && line.value("type", "") == "procedure") {
                        found = line;
                        return true;
                    }
                }
                return false;
            },
            limit);
        return found;
    }

    json call(const std::string &procedure, const json &data = json::object())
    {
        return response(send(procedure, data));
    }

    // The statuses of route `routeId` pushed so far, in order.
    std::vector<std::string> statuses(int routeId)
    {
        std::vector<std::string> result;
        for (const json &line : parsed()) {
            if (line.value("type", "") == "event" && line.at("data").value("routeId", -1) == routeId)
                result.push_back(line.at("data").at("status").get<std::string>());
        }
        return result;
    }

    bool waitForStatus(int routeId, const std::string &status)
    {
        return waitUntil([&] {
            const auto seen = statuses(routeId);
            return !seen.empty() && seen.back() == status;
        });
    }

    const std::vector<QByteArray> &lines() const { return m_lines; }

    // The lines received that are JSON, in order.
    const std::vector<json> &parsed() const { return m_parsed; }

    QLocalSocket &socket() { return m_socket; }

private:
    QLocalSocket m_socket;
    LineSplitter m_splitter;
    std::vector<QByteArray> m_lines;
    std::vector<json> m_parsed;
};
