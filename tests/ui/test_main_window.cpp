/*
 * Runs the desktop window against a line server that plays the daemon. The replies are installed
 * and the RPC client connected before the window is shown. Closing must then hide the window at
 * once, stop the active routes over that connection and only afterwards call the exit callback,
 * which records the code and the time taken.
 */
#include "app/main_app_on_desktop.h"
#include "app/rpc_client/rpc_client.h"
#include "runtime/rpc_desktop_linux.h"
#include "support/line_server.h"
#include "support/run_task.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// The window against a daemon double holding two active routes.
struct MainWindow : testing::Test {
    LineServer server;
    QList<Json> requests;
    std::optional<int> exitCode;
    qint64 exitAfterMs = -1;
    QElapsedTimer sinceClose;
    // Declared last, so it is destroyed first, while the members its callback writes to still
    // exist.
    MainAppOnDesktop window {new QWidget, [this](int code) {
                                 exitCode = code;
                                 exitAfterMs = sinceClose.elapsed();
                             }};

    void SetUp() override
    {
        server.onLine([this](const QByteArray &line) {
            const Json request = Json::parse(line.toStdString());
            requests << request;
            // Each request is answered under its own reqId, with an empty object unless it asks
            // for the routes, so no caller is left waiting.
            Json reply {{"reqId", request["reqId"]}, {"type", "procedure"}, {"data", Json::object()}};
            if (request["procedure"] == "get_all_routes")
                reply["data"]
                    = {{"routes", {{{"status", "ROUTE_ACTIVE"}, {"id", 4}}, {{"status", "ROUTE_ACTIVE"}, {"id", 9}}}}};
            server.write(QByteArray::fromStdString(reply.dump()) + '\n');
        });
        runTask(RPCClient::instance().start(std::make_shared<RPCTransportLinux>(server.path())));
        ASSERT_TRUE(waitUntil([&] { return server.connected(); }));
        window.show();
    }
    void TearDown() override
    {
        // No event loop runs after this: the program must still exit with a connection released late.
        RPCClient::instance().reset();
    }
};

TEST_F(MainWindow, ClosingHidesAtOnceStopsEveryRouteAndEndsWithCodeZero)
{
    sinceClose.start();
    window.close();
    EXPECT_FALSE(window.isVisible());
    // Still unset right after close(): the exit has to come later, from the event loop.
    EXPECT_FALSE(exitCode.has_value());
    ASSERT_TRUE(waitUntil([&] { return exitCode.has_value(); }));
    EXPECT_EQ(*exitCode, 0);
    EXPECT_GE(exitAfterMs, 200);

    QList<int> stopped;
    for (const Json &request : requests)
        if (request["procedure"] == "do_route_stop")
            stopped << request["data"]["routeId"].get<int>();
    // Both routes are stopped, once each and in the order the daemon listed them.
    EXPECT_EQ(stopped, (QList<int> {4, 9}));
}

TEST_F(MainWindow, ReportsMaximiseAndRestore)
{
    QSignalSpy changes(&window, &MainAppOnDesktop::maximisedChanged);
    window.setWindowState(Qt::WindowMaximized);
    window.setWindowState(Qt::WindowNoState);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    EXPECT_FALSE(changes.at(1).at(0).toBool());
}

} // namespace
