#include "sim_daemon_fixture.h"

namespace {

using json = nlohmann::ordered_json;
using SimControl = SimDaemonTest;

TEST_F(SimControl, FailsAProcedureTheGivenNumberOfTimes)
{
    startDaemon();
    SimTestClient &controlChannel = connectControl();
    SimTestClient &client = connectClient();
    EXPECT_EQ(control(controlChannel, R"(fail get_all_routes 2 platform {"platform_code":"ERR_NETWORK","message":""})"),
        "ok");
    for (int i = 0; i < 2; ++i) {
        const json failed = client.call("get_all_routes");
        EXPECT_EQ(failed.value("errorClass", ""), "platform");
        EXPECT_EQ(failed.at("data"), (json {{"platform_code", "ERR_NETWORK"}, {"message", ""}}));
    }
    EXPECT_EQ(client.call("get_all_routes").at("data"), (json {{"routes", json::array()}}));

    EXPECT_EQ(control(controlChannel, "fail get_log 1 sdk"), "ok");
    const json sdk = client.call("get_log");
    EXPECT_EQ(sdk.value("errorClass", ""), "sdk");
    EXPECT_EQ(sdk.at("data"), json::object());
}

TEST_F(SimControl, FaultsPlannedInTheScenarioApplyFromTheStart)
{
    json scenario = testScenario();
    scenario["faults"] = {{{"procedure", "get_service_info"}, {"times", 1}, {"errorClass", "generic"},
        {"data", {{"error", "engine not ready"}}}}};
    startDaemon(scenario);
    SimTestClient &client = connectClient();
    EXPECT_EQ(client.call("get_service_info").value("errorClass", ""), "generic");
    EXPECT_FALSE(client.call("get_service_info").contains("errorClass"));
}

TEST_F(SimControl, DelaysAProcedureSoAnswersOvertakeIt)
{
    startDaemon();
    SimTestClient &controlChannel = connectControl();
    SimTestClient &client = connectClient();
    EXPECT_EQ(control(controlChannel, "delay get_application_mode 120"), "ok");
    const std::string slow = client.send("get_application_mode");
    const std::string fast = client.send("get_data_source");
    ASSERT_FALSE(client.response(slow).is_null());
    EXPECT_EQ(client.parsed().front().at("reqId"), fast);

    EXPECT_EQ(control(controlChannel, "delay get_application_mode 0"), "ok");
    client.send("get_application_mode");
    EXPECT_TRUE(waitUntil([&] { return client.parsed().size() == 3; }, std::chrono::milliseconds(60)));
}

TEST_F(SimControl, DropsEveryConnectionButKeepsListening)
{
    SimDaemon &daemon = startDaemon();
    SimTestClient &controlChannel = connectControl();
    SimTestClient &first = connectClient();
    SimTestClient &second = connectClient();
    ASSERT_TRUE(waitUntil([&] { return daemon.server().connectionCount() == 2; }));
    EXPECT_EQ(control(controlChannel, "drop"), "ok");
    EXPECT_TRUE(waitUntil([&] { return !first.isConnected() && !second.isConnected(); }));
    EXPECT_TRUE(connectClient().isConnected());
}

TEST_F(SimControl, SendsRawLinesAClientMustSurvive)
{
    startDaemon();
    SimTestClient &controlChannel = connectControl();
    SimTestClient &client = connectClient();
    for (const char *kind : {"malformed", "invalid-utf8", "unknown-reqid", "giant 100000", "text {\"reqId\":1}"})
        EXPECT_EQ(control(controlChannel, std::string("raw ") + kind), "ok") << kind;
    ASSERT_TRUE(waitUntil([&] { return client.lines().size() == 5; }));
    const auto &lines = client.lines();
    EXPECT_TRUE(json::parse(lines[0].begin(), lines[0].end(), nullptr, false).is_discarded());
    EXPECT_FALSE(QString::fromUtf8(lines[1]).toUtf8() == lines[1]);
    const json unknown = json::parse(lines[2].begin(), lines[2].end());
    EXPECT_EQ(unknown.at("type"), "procedure");
    EXPECT_GE(lines[3].size(), 100000);
    EXPECT_EQ(json::parse(lines[3].begin(), lines[3].end()).at("type"), "event");
    EXPECT_EQ(lines[4], QByteArray("{\"reqId\":1}"));
}

TEST_F(SimControl, PushesAnEventForAnyRouteAndStatus)
{
    startDaemon();
    SimTestClient &controlChannel = connectControl();
    SimTestClient &client = connectClient();
    EXPECT_EQ(control(controlChannel, "event 42 RECONNECTING"), "ok");
    EXPECT_EQ(control(controlChannel, "event 7 NO_SUCH_STATUS"), "ok");
    ASSERT_TRUE(client.waitForStatus(7, "NO_SUCH_STATUS"));
    EXPECT_EQ(client.statuses(42), std::vector<std::string> {"RECONNECTING"});
}

TEST_F(SimControl, TakesAServiceOfflineAndBackOnline)
{
    startDaemon();
    SimTestClient &controlChannel = connectControl();
    SimTestClient &client = connectClient();
    signIn(client);
    const auto payrollActive = [&client] {
        return client.call("get_user_services_accesses").at("data").at("list").at(0).at("status").at("active");
    };
    ASSERT_EQ(payrollActive(), true);
    EXPECT_EQ(control(controlChannel, "service 6501c0ffee0000000000a001 offline"), "ok");
    EXPECT_EQ(payrollActive(), false);
    EXPECT_EQ(control(controlChannel, "service 6501c0ffee0000000000a001 online"), "ok");
    EXPECT_EQ(payrollActive(), true);
}

// Any text, address or not, so the client can be shown a service it cannot reach.
TEST_F(SimControl, ServesAServiceAtAnyLocalIp)
{
    startDaemon();
    SimTestClient &controlChannel = connectControl();
    SimTestClient &client = connectClient();
    signIn(client);
    EXPECT_EQ(control(controlChannel, "service 6501c0ffee0000000000a001 local-ip not an address \xff"), "ok");
    EXPECT_EQ(
        client.call("get_user_services_accesses").at("data").at("list").at(0).at("localIP"), "not an address \ufffd");
}

TEST_F(SimControl, ExplainsCommandsItCannotRun)
{
    startDaemon();
    SimTestClient &controlChannel = connectControl();
    for (const char *command : {"launch", "fail get_weather 1 sdk", "fail get_log many sdk",
             "fail get_log 4294967297 sdk", "fail get_log 1 fatal", "fail get_log 1 sdk {broken", "delay get_log soon",
             "raw", "raw giant 99999999999999", "event x ROUTE_ACTIVE", "link-loss", "totp ada@veltrane.example",
             "service 6501c0ffee0000000000a001 gone", "service nobody offline", "service nobody local-ip 10.0.0.1",
             "service"})
        EXPECT_EQ(control(controlChannel, command).rfind("error ", 0), 0u) << command;
    const std::string code = control(controlChannel, "totp grace@veltrane.example");
    EXPECT_EQ(code.size(), 9u) << code;
}

} // namespace
