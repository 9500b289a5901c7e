/*
 * Each test gets its own temporary directory, and the sockets the daemon listens on live inside
 * it, so tests do not meet on a path. A test calls startDaemon first, then connectClient or
 * connectControl, and sends requests through the returned client. The fixture owns the daemon and
 * the clients, and hands out references to them. The remaining helpers build request data or sign
 * in over a client that is already connected.
 */
#pragma once

#include "sim_daemon.h"
#include "sim_test_client.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <list>
#include <memory>

// Hosts a stand-in daemon in the test process on a temporary socket, with short route timers and the
// fixed test code allowed.
class SimDaemonTest : public testing::Test {
protected:
    using json = nlohmann::ordered_json;

    static json testScenario()
    {
        json scenario = Scenario::builtInJson();
        // The loader refuses a fixed test code outside a test scenario, so this flag has to
        // accompany the next key.
        scenario["testScenario"] = true;
        scenario["fixedTestCode"] = "000000";
        scenario["timings"] = {{"routeStartMs", 40}, {"routeStopMs", 40}, {"reconnectMs", 40}, {"restartPauseMs", 150}};
        return scenario;
    }

    QString socketPath() const { return m_dir.filePath(QStringLiteral("daemon.sock")); }
    QString controlPath() const { return m_dir.filePath(QStringLiteral("control.sock")); }
    QString statePath() const { return m_dir.filePath(QStringLiteral("state.json")); }

    // The returned reference is valid until stopDaemon or the next startDaemon. A failed start is
    // recorded, but the test goes on.
    SimDaemon &startDaemon(const json &scenario = testScenario(), QString state = {}, QString buildId = {})
    {
        m_daemon = std::make_unique<SimDaemon>(
            SimOptions {socketPath(), controlPath(), state, buildId}, Scenario::fromJson(scenario));
        EXPECT_TRUE(m_daemon->start()) << m_daemon->errorString().toStdString();
        return *m_daemon;
    }

    void stopDaemon() { m_daemon.reset(); }

    SimTestClient &connectClient()
    {
        // A list keeps earlier references valid when more clients are added.
        SimTestClient &client = m_clients.emplace_back();
        EXPECT_TRUE(client.connectTo(socketPath()));
        return client;
    }

    SimTestClient &connectControl()
    {
        SimTestClient &client = m_clients.emplace_back();
        EXPECT_TRUE(client.connectTo(controlPath()));
        return client;
    }

    // Sends one control command and returns its answer.
    std::string control(SimTestClient &channel, const std::string &command)
    {
        // Counted before sending, so a line received earlier is not taken for the answer. On a
        // timeout the result is an empty string.
        const std::size_t before = channel.lines().size();
        channel.sendLine(QByteArray::fromStdString(command));
        waitUntil([&] { return channel.lines().size() > before; });
        return channel.lines().size() > before ? channel.lines().back().toStdString() : std::string();
    }

    static json signIn(SimTestClient &client, const std::string &email = "ada@veltrane.example",
        const std::string &password = "analytical-engine")
    {
        return client.call("do_platform_user_login", {{"email", email}, {"password", password}});
    }

    static json privacyStart(const json &constraint = automatic())
    {
        return {{"mode", "privacy"}, {"routeConstraint", constraint}};
    }

    static json automatic()
    {
        const json hop = {{"country", nullptr}, {"ip", nullptr}, {"continent", nullptr}};
        return {{"pu1", hop}, {"pu2", hop}, {"ps1", hop}, {"ps2", hop}, {"pr", hop}};
    }

private:
    // Declared first and so destroyed last: the directory outlives the daemon whose sockets are in
    // it.
    QTemporaryDir m_dir;
    std::unique_ptr<SimDaemon> m_daemon;
    std::list<SimTestClient> m_clients; // declared last: clients close before the daemon goes
};
