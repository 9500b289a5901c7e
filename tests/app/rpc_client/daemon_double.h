#pragma once

#include "app/rpc_client/rpc_client.h"
#include "runtime/rpc_desktop_linux.h"
#include "support/line_server.h"
#include "support/run_task.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

// A request with any procedure and payload.
class TestRequest : public IProcedureRequest {
public:
    TestRequest(RPCProcedureName name, Json payload = Json::object())
        : m_name(name)
        , m_payload(std::move(payload))
    {
    }
    RPCProcedureName name() const override { return m_name; }
    Json toJson() const override { return m_payload; }

private:
    RPCProcedureName m_name;
    Json m_payload;
};

// Processes what the event loop has queued, deferred deletions included.
inline void settle()
{
    waitUntil([] { return false; }, std::chrono::milliseconds(10));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs `task` to its end in the background, keeping its outcome for the test to look at.
template <typename T> struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    // True while the coroutine that waits for the task still exists.
    bool frameAlive = false;
};

template <typename T> QCoro::Task<> collect(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    struct Alive {
        Outcome<T> &outcome;
        explicit Alive(Outcome<T> &o)
            : outcome(o)
        {
            outcome.frameAlive = true;
        }
        ~Alive() { outcome.frameAlive = false; }
    } alive(*outcome);
    try {
        outcome->value = co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

// A client connected to an in-test daemon socket.
class ClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        runTask(client.start(std::make_shared<RPCTransportLinux>(server.path())));
        ASSERT_TRUE(waitUntil([&] { return server.connected(); }));
    }
    void TearDown() override
    {
        client.reset();
        settle();
    }

    // Starts a request without waiting for it.
    std::shared_ptr<Outcome<Json>> request(RPCProcedureName name, Json payload = Json::object())
    {
        auto outcome = std::make_shared<Outcome<Json>>();
        collect(client._makeRPCRequest(TestRequest(name, std::move(payload))), outcome);
        return outcome;
    }
    // The request identifier of the `index`-th line the daemon received, once it has arrived.
    std::string reqIdOf(qsizetype index)
    {
        EXPECT_TRUE(waitUntil([&] { return server.lines().size() > index; }));
        return Json::parse(server.lines().value(index).toStdString(), nullptr, false).value("reqId", "");
    }
    void respond(const std::string &reqId, const Json &fields)
    {
        Json line {{"reqId", reqId}, {"type", "procedure"}};
        line.update(fields);
        server.write(QByteArray::fromStdString(line.dump()) + '\n');
    }

    LineServer server;
    RPCClient client;
};
