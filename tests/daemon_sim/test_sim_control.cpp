/*
 * Drives the daemon through its control socket and checks the effect on ordinary clients. A
 * typical test starts the daemon, opens a control channel and a client, sends a text command and
 * then looks at what the client receives or at what the commands routes and settled report.
 * Commands answer with a line starting with ok or error. Planned failures, answers and swallowed
 * requests carry a count and are used up by matching calls, after which the procedure runs
 * normally again.
 */
#include "sim_daemon_fixture.h"

namespace {

using json = nlohmann::ordered_json;
using SimControl = SimDaemonTest;

TEST_F(SimControl, FailsAProcedureTheGivenNumberOfTimes)
{
    startDaemon();
    SimTestClient &controlChannel = connectControl();
    SimTestClient &client = connectClient();
    // The words are procedure, number of times, error class and, optionally, the JSON object to
    // send as data.
    EXPECT_EQ(control(controlChannel, R"(fail get_all_routes 2 platform {"platform_code":"ERR_NETWORK","message":""})"),
        "ok");
    for (int i = 0; i < 2; ++i) {
        const json failed = client.call("get_all_routes");
        EXPECT_EQ(failed.value("errorClass", ""), "platform");
        EXPECT_EQ(failed.at("data"), (json {{"platform_code", "ERR_NETWORK"}, {"message", ""}}));
    }
    // The third call is past the count of 2, so the procedure itself answers, with no routes yet.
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
    // Waiting for the slow answer first guarantees that both lines are in, so the front one shows
    // which came first.
    ASSERT_FALSE(client.response(slow).is_null());
    EXPECT_EQ(client.parsed().front().at("reqId"), fast);

    EXPECT_EQ(control(controlChannel, "delay get_application_mode 0"), "ok");
    client.send("get_application_mode");
    // The third line must come within 60 ms, half the earlier delay, so a delay still in force
    // would be noticed.
    EXPECT_TRUE(waitUntil([&] { return client.parsed().size() == 3; }, std::chrono::milliseconds(60)));
}

TEST_F(SimControl, AnswersAsPlannedWithoutRunningTheProcedure)
{
    startDaemon();
    SimTestClient &controlChannel = connectControl();
    SimTestClient &client = connectClient();
    signIn(client);
    EXPECT_EQ(control(controlChannel, R"(answer do_route_start 1 {"routeId":-1})"), "ok");
    EXPECT_EQ(client.call("do_route_start", privacyStart()).at("data"), (json {{"routeId", -1}}));
    // The client was told of route -1, yet no route exists, which shows that the procedure did not
    // run.
    EXPECT_EQ(control(controlChannel, "routes"), "ok []");

    const json started = client.call("do_route_start", privacyStart()).at("data");
    // The substr drops the leading "ok " so that only the JSON list is parsed.
    const json routes = json::parse(control(controlChannel, "routes").substr(3));
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].at("origin"), "personal");
    EXPECT_EQ(routes[0].at("route").at("id"), started.at("routeId"));
}

TEST_F(SimControl, ListsEveryRouteWithWhoStartedIt)
{
    startDaemon();
    SimTestClient &controlChannel = connectControl();
    SimTestClient &client = connectClient();
    signIn(client);
    // Three routes are started in three ways: directly, from a platform configuration, and for a
    // service taken from the user's list. The origins are compared in that order, so the listing
    // must keep it.
    client.call("do_route_start", privacyStart());
    const json platform = {{"Id", 1}, {"filterName", "web"}, {"Protocols", json::array()},
        {"dataSource", "local_traffic_capture"}, {"dataSourceFilter", ""}, {"veltraneRouteConstraint", automatic()}};
    client.call("do_set_user_route_from_config", {{"multiRouteConstraints", platform}});
    const json service = client.call("get_user_services_accesses").at("data").at("list").at(0);
    client.call("do_route_start", {{"mode", "tunnel"}, {"service", service}});
    std::vector<std::string> origins;
    for (const json &entry : json::parse(control(controlChannel, "routes").substr(3)))
        origins.push_back(entry.at("origin").get<std::string>());
    EXPECT_EQ(origins, (std::vector<std::string> {"personal", "platform", "service"}));
}

TEST_F(SimControl, SwallowsRequestsWhileOthersAreAnswered)
{
    startDaemon();
    // A plan made before the client comes applies to it all the same.
    EXPECT_EQ(control(connectControl(), "swallow get_application_mode 1"), "ok");
    SimTestClient &client = connectClient();
    const std::string swallowed = client.send("get_application_mode");
    EXPECT_FALSE(client.call("get_data_source").is_null());
    EXPECT_TRUE(client.response(swallowed, std::chrono::milliseconds(50)).is_null());
    // The count of 1 is spent, so the same procedure answers again.
    EXPECT_FALSE(client.call("get_application_mode").is_null());
}

TEST_F(SimControl, SettledOnlyWhileNothingWillChangeByItself)
{
    startDaemon();
    SimTestClient &controlChannel = connectControl();
    EXPECT_EQ(control(controlChannel, "settled"), "ok yes");
    SimTestClient &client = connectClient();
    signIn(client);

    // Long enough to be seen unsettled however slowly the checks run.
    control(controlChannel, "delay get_application_mode 1000");
    const std::string late = client.send("get_application_mode");
    // Polled because the request and the control command travel on different sockets, so the
    // daemon may read the command first.
    EXPECT_TRUE(waitUntil([&] { return control(controlChannel, "settled") == "ok no"; }));
    ASSERT_FALSE(client.response(late).is_null());
    EXPECT_EQ(control(controlChannel, "settled"), "ok yes");

    const int routeId = client.call("do_route_start", privacyStart()).at("data").at("routeId").get<int>();
    // No polling is needed: the route's start has been answered, so the daemon already knows of
    // the status change still to come.
    EXPECT_EQ(control(controlChannel, "settled"), "ok no");
    ASSERT_TRUE(client.waitForStatus(routeId, "ROUTE_ACTIVE"));
    EXPECT_EQ(control(controlChannel, "settled"), "ok yes");

    control(controlChannel, "restart");
    EXPECT_EQ(control(controlChannel, "settled"), "ok no");
    EXPECT_TRUE(waitUntil([&] { return control(controlChannel, "settled") == "ok yes"; }));
}

// A daemon that restarts forgets the requests it had not run yet: a delayed start is not made later.
TEST_F(SimControl, ARestartAbandonsTheRequestsStillDelayed)
{
    startDaemon();
    SimTestClient &controlChannel = connectControl();
    SimTestClient &client = connectClient();
    signIn(client);
    control(controlChannel, "delay do_route_start 200");
    client.send("do_route_start", privacyStart());
    // The restart must not overtake the request, so wait until the daemon is holding the delayed
    // start.
    ASSERT_TRUE(waitUntil([&] { return control(controlChannel, "settled") == "ok no"; }));
    EXPECT_EQ(control(controlChannel, "restart"), "ok");
    // The condition is never true, so this waits the full 400 ms, twice the delay, which gives the
    // start time to show up if it were still to run.
    waitUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_EQ(control(controlChannel, "routes"), "ok []");
    EXPECT_TRUE(waitUntil([&] { return control(controlChannel, "settled") == "ok yes"; }));
}

TEST_F(SimControl, DropsEveryConnectionButKeepsListening)
{
    SimDaemon &daemon = startDaemon();
    SimTestClient &controlChannel = connectControl();
    SimTestClient &first = connectClient();
    SimTestClient &second = connectClient();
    // A client can be connected before the server has taken it in, and drop could then miss it.
    // The count of 2 leaves the control channel out.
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
    // Each command makes one line, in this order, so the index of a line below tells its kind.
    for (const char *kind : {"malformed", "invalid-utf8", "unknown-reqid", "giant 100000", "text {\"reqId\":1}"})
        EXPECT_EQ(control(controlChannel, std::string("raw ") + kind), "ok") << kind;
    ASSERT_TRUE(waitUntil([&] { return client.lines().size() == 5; }));
    const auto &lines = client.lines();
    // The last argument turns exceptions off, so a failed parse gives a discarded value instead.
    EXPECT_TRUE(json::parse(lines[0].begin(), lines[0].end(), nullptr, false).is_discarded());
    // Invalid bytes decode to the replacement character, so encoding the text again does not give
    // back the same bytes.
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
    // Events arrive in the order they were sent, so once route 7 is seen the one for route 42 is
    // in as well. Neither route was ever started.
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
    // Everything after local-ip is the value, spaces included. The byte ff is not valid UTF-8 and
    // reaches the client as the replacement character.
    EXPECT_EQ(control(controlChannel, "service 6501c0ffee0000000000a001 local-ip not an address \xff"), "ok");
    EXPECT_EQ(
        client.call("get_user_services_accesses").at("data").at("list").at(0).at("localIP"), "not an address \ufffd");
}

TEST_F(SimControl, ExplainsCommandsItCannotRun)
{
    startDaemon();
    SimTestClient &controlChannel = connectControl();
    // Covers unknown commands and names, missing words, and counts or data of the wrong form.
    // 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits, so it must be refused rather
    // than wrapped. Calling rfind with position 0 tests only the start of the answer.
    for (const char *command : {"launch", "fail get_weather 1 sdk", "fail get_log many sdk",
             "fail get_log 4294967297 sdk", "fail get_log 1 fatal", "fail get_log 1 sdk {broken", "delay get_log soon",
             "raw", "raw giant 99999999999999", "event x ROUTE_ACTIVE", "link-loss", "totp ada@veltrane.example",
             "service 6501c0ffee0000000000a001 gone", "service nobody offline", "service nobody local-ip 10.0.0.1",
             "service", "answer get_log 1", "answer get_log 1 [1]", "answer get_weather 1 {}", "answer get_log x {}",
             "swallow get_log", "swallow get_weather 1", "swallow get_log -1"})
        EXPECT_EQ(control(controlChannel, command).rfind("error ", 0), 0u) << command;
    const std::string code = control(controlChannel, "totp grace@veltrane.example");
    // The leading "ok " takes three characters and the code six.
    EXPECT_EQ(code.size(), 9u) << code;
}

} // namespace
