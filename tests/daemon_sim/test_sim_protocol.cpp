/*
 * Checks the daemon's line protocol, one JSON object per line, over real local sockets. Tests send
 * requests by hand or through SimTestClient and match answers by reqId, since answers may come out
 * of order and events may arrive between them. Bad input is followed by a valid request, whose
 * answer shows that the daemon went on serving. The rest covers the socket file, restarts, events
 * to several clients and the state file.
 */
#include "sim_daemon_fixture.h"

#include "config/config.h"
#include "runtime/line_framer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>

#include <sys/stat.h>

namespace {

using json = nlohmann::ordered_json;
using SimProtocol = SimDaemonTest;

TEST_F(SimProtocol, AnswersEveryProcedureWithExactlyOneResponseLine)
{
    SimDaemon &daemon = startDaemon();
    SimTestClient &client = connectClient();
    const auto procedures = daemon.procedures().procedures();
    // The list comes from the daemon itself, so the fixed 35 makes a change to the set of
    // procedures show up here.
    ASSERT_EQ(procedures.size(), 35u);
    std::vector<std::string> reqIds;
    for (const RPCProcedureName procedure : procedures) {
        // Restarting would close the connection and lose the other answers. That leaves 34
        // requests, all sent before an answer is read.
        if (procedure != RPCProcedureName::do_restart_service)
            reqIds.push_back(client.send(std::string(toString(procedure))));
    }
    for (const std::string &reqId : reqIds) {
        const json response = client.response(reqId);
        ASSERT_FALSE(response.is_null()) << reqId;
        EXPECT_TRUE(response.at("data").is_object()) << response.dump();
        // An error is a fine answer, as these requests carry no data and nobody is signed in; only
        // its class must be a known one.
        if (response.contains("errorClass")) {
            EXPECT_TRUE(fromString<RPCErrorClass>(response.at("errorClass").get<std::string>())) << response.dump();
        }
    }
    // Events are left out of the count, and a second answer to one request would raise it above
    // 34.
    int answers = 0;
    for (const json &line : client.parsed())
        answers += line.value("type", "") == "procedure";
    EXPECT_EQ(answers, int(reqIds.size()));
}

TEST_F(SimProtocol, ReportsTheClientsBuildIdUnlessToldOtherwise)
{
    {
        startDaemon();
        const json info = connectClient().call("get_service_info");
        EXPECT_EQ(info.at("data"), (json {{"preBootError", nullptr}, {"ciCommitSHA", Config::CI_COMMIT_SHA}}));
        // The first daemon has to free the socket before another can start on it.
        stopDaemon();
    }
    json scenario = testScenario();
    scenario["preBootError"] = "The network driver is not loaded.";
    startDaemon(scenario, {}, QStringLiteral("abc123"));
    const json info = connectClient().call("get_service_info");
    EXPECT_EQ(
        info.at("data"), (json {{"preBootError", "The network driver is not loaded."}, {"ciCommitSHA", "abc123"}}));
}

TEST_F(SimProtocol, DropsLinesThatAreNoRequestAndKeepsServing)
{
    startDaemon();
    SimTestClient &client = connectClient();
    // In order: no JSON, no fields, a number as reqId, a type other than procedure, and invalid
    // UTF-8, where c3 needs a continuation byte and 28 is none.
    client.sendLine("not json");
    client.sendLine("{}");
    client.sendLine(R"({"reqId":5,"type":"procedure","procedure":"get_log"})");
    client.sendLine(R"({"reqId":"e","type":"event","data":{}})");
    client.sendLine("{\"reqId\":\"\xc3\x28\",\"type\":\"procedure\",\"procedure\":\"get_log\"}");
    const std::string reqId = client.send("get_application_mode");
    const json mode = client.response(reqId);
    EXPECT_EQ(mode.at("data"), (json {{"applicationMode", "umbralAccess"}}));
    // The valid request came last on the same connection, so a single line means that none of the
    // five before it got an answer.
    EXPECT_EQ(client.lines().size(), 1u);
}

TEST_F(SimProtocol, RefusesARequestNestedTooDeeplyAndKeepsServing)
{
    startDaemon();
    SimTestClient &client = connectClient();
    // Brackets nested this deep could exhaust the stack of a parser that calls itself for each
    // level.
    constexpr int depth = 200000;
    client.sendLine(R"({"reqId":"deep","type":"procedure","procedure":"get_log","data":)" + QByteArray(depth, '[')
        + QByteArray(depth, ']') + "}");
    const json mode = client.call("get_application_mode");
    EXPECT_EQ(mode.at("data"), (json {{"applicationMode", "umbralAccess"}}));
    EXPECT_EQ(client.lines().size(), 1u);
}

TEST_F(SimProtocol, EndsAConnectionWhoseLineNeverEnds)
{
    startDaemon();
    SimTestClient &endless = connectClient();
    const QByteArray chunk(1024 * 1024, 'x');
    // Sends while the sum is at or below the limit, so the total ends above it, with no line end
    // anywhere.
    for (qsizetype sent = 0; sent <= LineFramer::kMaxLineBytes; sent += chunk.size())
        endless.socket().write(chunk);
    EXPECT_TRUE(waitUntil([&] { return !endless.isConnected(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(connectClient().call("get_application_mode").contains("data"));
}

TEST_F(SimProtocol, AcceptsCrLfFramedRequestsSplitAcrossWrites)
{
    startDaemon();
    SimTestClient &client = connectClient();
    // Cuts the request inside the procedure name; the flush and the short wait let the daemon read
    // the first part on its own.
    client.socket().write(R"({"reqId":"one","type":"procedure","procedure":"get_data_sou)");
    client.socket().flush();
    waitUntil([] { return false; }, std::chrono::milliseconds(20));
    // Completes the first request with CR LF and ends the second with a lone CR, which must be
    // enough to end a line.
    client.socket().write(
        "rce\",\"data\":{}}\r\n{\"reqId\":\"two\",\"type\":\"procedure\",\"procedure\":\"get_log\"}\r");
    EXPECT_FALSE(client.response("one").is_null());
    EXPECT_FALSE(client.response("two").is_null());
}

TEST_F(SimProtocol, AnswersAnUnknownProcedureWithAGenericError)
{
    startDaemon();
    const json response = connectClient().call("get_weather");
    EXPECT_EQ(response.at("errorClass"), "generic");
    EXPECT_EQ(response.at("data").at("error"), "unknown procedure get_weather");
    EXPECT_TRUE(response.at("data").at("stack").is_string());
}

TEST_F(SimProtocol, AnswersInAnyOrderWhenAProcedureIsSlow)
{
    json scenario = testScenario();
    scenario["delays"] = {{"get_all_routes", 150}};
    startDaemon(scenario);
    SimTestClient &client = connectClient();
    const std::string slow = client.send("get_all_routes");
    const std::string fast = client.send("get_application_mode");
    ASSERT_FALSE(client.response(slow).is_null());
    const auto lines = client.parsed();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].at("reqId"), fast);
    EXPECT_EQ(lines[1].at("reqId"), slow);
}

TEST_F(SimProtocol, LetsAnyLocalUserConnectAndReplacesAStaleSocketFile)
{
    {
        // A plain file takes the place of a socket left behind; the scope closes it before the
        // daemon starts.
        QFile stale(socketPath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    startDaemon();
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(socketPath()).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // Connecting to a Unix socket needs write permission on Linux, so group and others must have
    // it too.
    EXPECT_EQ(info.st_mode & 0666, 0666);
    EXPECT_TRUE(connectClient().isConnected());
}

TEST_F(SimProtocol, RefusesASocketThatAnotherDaemonServes)
{
    startDaemon();
    SimDaemon second(SimOptions {socketPath(), {}, {}, {}}, Scenario::fromJson(testScenario()));
    EXPECT_FALSE(second.start());
    EXPECT_NE(second.errorString().indexOf(QStringLiteral("already listens")), -1);
    // The refused start must leave the first daemon's socket file in place.
    EXPECT_TRUE(connectClient().isConnected());
}

TEST_F(SimProtocol, RestartClosesEveryConnectionAndComesBackWithItsState)
{
    startDaemon();
    SimTestClient &first = connectClient();
    SimTestClient &second = connectClient();
    signIn(first);
    // The daemon starts in umbralAccess, so this value can be seen again later only if the restart
    // kept it.
    first.call("save_application_mode", {{"applicationMode", "shroudPlatform"}});
    const json answer = first.call("do_restart_service");
    EXPECT_EQ(answer.at("data"), json::object());
    EXPECT_TRUE(waitUntil([&] { return !first.isConnected() && !second.isConnected(); }));

    SimTestClient again;
    // The socket is gone for a while, so connecting is tried until it succeeds.
    EXPECT_TRUE(waitUntil([&] { return again.connectTo(socketPath()); }, std::chrono::seconds(3)));
    EXPECT_EQ(again.call("get_application_mode").at("data").at("applicationMode"), "shroudPlatform");
    EXPECT_EQ(again.call("get_platform_user_info").at("data").at("email"), "ada@veltrane.example");
}

TEST_F(SimProtocol, PushesRouteEventsToEveryClient)
{
    startDaemon();
    SimTestClient &first = connectClient();
    SimTestClient &second = connectClient();
    signIn(first);
    const int routeId = first.call("do_route_start", privacyStart()).at("data").at("routeId").get<int>();
    ASSERT_TRUE(second.waitForStatus(routeId, "ROUTE_ACTIVE"));
    ASSERT_TRUE(first.waitForStatus(routeId, "ROUTE_ACTIVE"));
    for (SimTestClient *client : {&first, &second}) {
        EXPECT_EQ(client->statuses(routeId), (std::vector<std::string> {"PENDING_START", "ROUTE_ACTIVE"}));
        for (const json &line : client->parsed()) {
            if (line.at("type") == "event") {
                EXPECT_TRUE(line.at("reqId").is_string());
                EXPECT_EQ(line.at("data").at("type"), "UserRouteStatus");
            }
        }
    }
}

TEST_F(SimProtocol, WritesItsStateOwnerOnlyAndNeverThroughALink)
{
    const QString victim = QFileInfo(statePath()).dir().filePath(QStringLiteral("victim"));
    QFile planted(victim);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("precious");
    planted.close();
    // A link at the state path points to a file with known content; saving must neither write
    // through it nor replace it.
    ASSERT_TRUE(QFile::link(victim, statePath()));
    startDaemon(testScenario(), statePath());
    SimTestClient &client = connectClient();
    client.call("save_application_mode", {{"applicationMode", "shroudPlatform"}});
    ASSERT_TRUE(planted.open(QIODevice::ReadOnly));
    EXPECT_EQ(planted.readAll(), QByteArray("precious"));
    EXPECT_TRUE(QFileInfo(statePath()).isSymLink());

    ASSERT_TRUE(QFile::remove(statePath()));
    client.call("save_application_mode", {{"applicationMode", "umbralAccess"}});
    const QFileInfo written(statePath());
    EXPECT_FALSE(written.isSymLink());
    EXPECT_EQ(written.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // The two files are victim and the state itself.
    EXPECT_EQ(written.dir().entryList(QDir::Files).size(), 2) << "no temporary file left beside the state";
}

} // namespace
