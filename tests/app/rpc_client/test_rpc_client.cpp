/*
 * Runs an RPC client against a server double that exchanges JSON text line by line. A test sends
 * requests, takes the id the client wrote on a given line and answers with that id, so responses
 * can be held back, reordered or malformed at will. A request ends in an outcome with a value or
 * an error, which is read once it is marked done. Log checks capture standard output before the
 * traffic starts, since earlier output would be missed. The last tests cover a client that was not
 * started and one that is connected again and again.
 */
#include "app/rpc_client/method_channel_desktop.h"
#include "daemon_double.h"
#include "shared/exceptions.h"
#include "shared/request_abandoned.h"
#include "support/captured_stdout.h"

#include <QRegularExpression>

namespace {

TEST_F(ClientTest, WritesTheRequestLineWithAFreshVersion4IdAndKeysInOrder)
{
    // The two requests are alike, so the id is the one part that may differ between their lines.
    request(RPCProcedureName::get_route, {{"routeId", 7}});
    request(RPCProcedureName::get_route, {{"routeId", 7}});
    ASSERT_TRUE(waitUntil([&] { return server.lines().size() == 2; }));

    const Json line = Json::parse(server.lines().front().toStdString());
    std::vector<std::string> keys;
    for (const auto &[key, value] : line.items())
        keys.push_back(key);
    // This is the wire order, not the alphabetical one, which would put data first. Parsing into a
    // type that sorts its keys would hide a change here.
    EXPECT_EQ(keys, (std::vector<std::string> {"reqId", "type", "procedure", "data"}));
    EXPECT_EQ(line["type"], "procedure");
    EXPECT_EQ(line["procedure"], "get_route");
    EXPECT_EQ(line["data"].dump(), R"({"routeId":7})");
    // The third group must begin with 4, the version, and the fourth with 8, 9, a or b, which
    // carry the variant bits.
    const QRegularExpression uuidV4(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    EXPECT_TRUE(uuidV4.match(QString::fromStdString(reqIdOf(0))).hasMatch()) << reqIdOf(0);
    EXPECT_NE(reqIdOf(0), reqIdOf(1));
}

TEST_F(ClientTest, MatchesResponsesThatComeInTheOppositeOrder)
{
    auto first = request(RPCProcedureName::get_route, {{"routeId", 1}});
    auto second = request(RPCProcedureName::get_route, {{"routeId", 2}});
    const auto firstId = reqIdOf(0);
    const auto secondId = reqIdOf(1);
    // The second request is answered first: if responses were matched by arrival, the values 1 and
    // 2 would end up swapped.
    respond(secondId, {{"data", {{"answer", 2}}}});
    respond(firstId, {{"data", {{"answer", 1}}}});
    ASSERT_TRUE(waitUntil([&] { return first->done && second->done; }));
    EXPECT_EQ(first->value, (Json {{"answer", 1}}));
    EXPECT_EQ(second->value, (Json {{"answer", 2}}));
}

TEST_F(ClientTest, KeepsWaitingThroughEventsAndLinesThatAreNotItsResponse)
{
    std::vector<UserRouteEventArgs> events;
    client.routeStatusEvent().subscribe([&](const UserRouteEventArgs &args) { events.push_back(args); });
    auto pending = request(RPCProcedureName::get_all_routes);
    const auto reqId = reqIdOf(0);

    // Five lines that must neither finish the request nor close the connection: an empty object,
    // text that is not JSON, an array, a numeric reqId and an unknown type.
    server.write("{}\nnot json\n[1,2]\n{\"reqId\":5,\"type\":\"procedure\"}\n{\"reqId\":\"q\",\"type\":\"nope\"}\n");
    server.write(R"({"reqId":"x","type":"event","data":{"type":"UserRouteStatus","routeId":3,"status":"ROUTE_ACTIVE"}})"
                 "\n");
    // The event was written after the bad lines, so its arrival shows that the client read past
    // them.
    ASSERT_TRUE(waitUntil([&] { return events.size() == 1; }));
    settle();
    EXPECT_FALSE(pending->done);

    respond(reqId, {{"data", {{"routes", Json::array()}}}});
    ASSERT_TRUE(waitUntil([&] { return pending->done; }));
    EXPECT_EQ(pending->value, (Json {{"routes", Json::array()}}));
    EXPECT_EQ(events.front(), (UserRouteEventArgs {3, UserRouteStatus::ROUTE_ACTIVE}));
}

TEST_F(ClientTest, LogsAResponseNobodyWaitsFor)
{
    CapturedStdout log;
    respond("no-such-request", {{"data", Json::object()}});
    EXPECT_TRUE(waitUntil([&] {
        return log.text().contains("MethodChannelDesktop: Cannot find completer for reqId no-such-request, ignoring");
    }));
}

// What a request's caller gets for one response line.
struct ResponseCase {
    // Becomes part of the test's name, so it may hold letters, digits and underscores but no
    // spaces.
    const char *name;
    // Sent beside the reqId on the response line; a row that leaves out errorClass is handled as a
    // success.
    Json fields;
    std::function<void(std::exception_ptr)> check;
};

// Builds a check that passes when the error is an E or derives from it; `inspect`, if given, then
// looks at its fields. Without it the type alone is tested. A missing error has to fail first,
// because rethrowing a null exception pointer is undefined.
template <typename E> std::function<void(std::exception_ptr)> throws(std::function<void(const E &)> inspect = {})
{
    return [inspect](std::exception_ptr error) {
        ASSERT_TRUE(error);
        try {
            std::rethrow_exception(error);
        } catch (const E &typed) {
            if (inspect)
                inspect(typed);
        } catch (const std::exception &other) {
            FAIL() << "unexpected error " << other.what();
        }
    };
}

class ErrorClassDispatch : public ClientTest, public testing::WithParamInterface<ResponseCase> { };

TEST_P(ErrorClassDispatch, RaisesTheTypedErrorOfTheResponse)
{
    auto pending = request(RPCProcedureName::do_platform_user_login);
    respond(reqIdOf(0), GetParam().fields);
    ASSERT_TRUE(waitUntil([&] { return pending->done; }));
    // A failed request must leave the value empty as well as set the error.
    EXPECT_FALSE(pending->value);
    GetParam().check(pending->error);
}

// errorClass picks the type of the error, a null one counts as success, and the data must have the
// shape that the choice needs. So text data with a null errorClass ends as a decoding error, and
// so does an unknown class even though its data is a proper object.
INSTANTIATE_TEST_SUITE_P(Responses, ErrorClassDispatch,
    testing::Values(
        ResponseCase {"platform",
            {{"data", {{"platform_code", "ERR_NETWORK"}, {"message", "offline"}}}, {"errorClass", "platform"}},
            throws<VeltraneAPIException>([](const auto &e) {
                EXPECT_EQ(e.code(), VeltraneAPIError::ERR_NETWORK);
                EXPECT_EQ(e.message(), QStringLiteral("offline"));
            })},
        ResponseCase {"sdk", {{"data", {{"code", 1021}}}, {"errorClass", "sdk"}},
            throws<VeltraneSDKException>(
                [](const auto &e) { EXPECT_EQ(e.code(), VeltraneSDKError::os_permission_error); })},
        ResponseCase {
            "generic_without_data", {{"errorClass", "generic"}}, throws<VeltraneServiceError>([](const auto &e) {
                // With no data to read, both texts fall back to fixed ones instead of turning into
                // a decoding error.
                EXPECT_EQ(e.error(), QStringLiteral("Unknown error"));
                EXPECT_EQ(e.stack(), QStringLiteral("Unknown stack trace"));
            })},
        ResponseCase {"null_error_class_is_success_so_data_must_be_an_object",
            {{"data", "text"}, {"errorClass", nullptr}}, throws<DecodingError>()},
        ResponseCase {"success_without_data", Json::object(), throws<DecodingError>()},
        ResponseCase {
            "platform_data_of_wrong_type", {{"data", 5}, {"errorClass", "platform"}}, throws<DecodingError>()},
        ResponseCase {
            "unknown_error_class", {{"data", Json::object()}, {"errorClass", "fatal"}}, throws<DecodingError>()}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ClientTest, FailsARequestWhoseResponseIsNestedWithoutBound)
{
    auto pending = request(RPCProcedureName::get_all_routes);
    // Deep enough to exhaust the stack of a parser that recurses once per bracket. The brackets
    // are balanced, so the syntax is valid and the depth alone is at issue; the request must still
    // end with an error rather than wait for ever.
    const QByteArray nested = QByteArray(200'000, '[') + QByteArray(200'000, ']');
    server.write(
        QByteArray::fromStdString(R"({"reqId":")" + reqIdOf(0) + R"(","type":"procedure","data":)") + nested + "}\n");
    ASSERT_TRUE(waitUntil([&] { return pending->done; }));
    throws<DecodingError>()(pending->error);
}

TEST_F(ClientTest, ReturnsAnEmptyObjectForProceduresWithoutResult)
{
    auto pending = request(RPCProcedureName::do_route_stop, {{"routeId", 4}});
    respond(reqIdOf(0), {{"data", Json::object()}});
    ASSERT_TRUE(waitUntil([&] { return pending->done; }));
    // An empty object is a result, whereas a response with no data at all is a decoding error, as
    // the success_without_data row shows.
    EXPECT_EQ(pending->value, Json::object());
}

TEST_F(ClientTest, DebugLinesNeverShowSecretsWhereverTheyStand)
{
    CapturedStdout log;
    // JSON writes the quotes in this password as escapes, so masking must not depend on finding
    // the raw password in the text.
    auto login = request(
        RPCProcedureName::do_platform_user_login, {{"email", "a@b.c"}, {"password", "hunter2-\"quoted\"-\u00e9"}});
    auto mfa = request(RPCProcedureName::do_platform_user_response_mfa,
        {{"mfaResponse", "493817"}, {"mfaId", "mfa-SECRET-1"}, {"mfaType", "totp"}});
    auto ssoStart = request(RPCProcedureName::do_platform_user_sso_login, {{"email", "a@b.c"}});
    auto ssoPoll = request(RPCProcedureName::do_platform_user_sso_get_token, {{"sessionID", "sso-SECRET-1"}});
    // The session id stands a second time inside redirectUri, so masking ssoSessionId alone would
    // still show it.
    respond(reqIdOf(2),
        {{"data",
            {{"ssoSessionId", "sso-SECRET-2"}, {"type", "saml"},
                {"redirectUri", "https://idp.example/?session=sso-SECRET-2"}}}});
    respond(reqIdOf(3), {{"data", {{"mfaId", "mfa-SECRET-2"}, {"mfaTypes", {"totp"}}}}});
    respond(reqIdOf(0), {{"data", {{"token", {{"expires", 1}, {"value", "tok-SECRET-1"}}}}}});
    // The daemon may escape the key; it is still the token.
    server.write(QByteArray::fromStdString(
                     R"({"reqId":")" + reqIdOf(1) + R"(","type":"procedure","data":{"val\u0075e":"tok-SECRET-2"}})")
        + '\n');
    ASSERT_TRUE(waitUntil([&] { return login->done && mfa->done && ssoStart->done && ssoPoll->done; }));

    const QString text = log.text();
    EXPECT_TRUE(text.contains(QStringLiteral("\u2728 [RPCClient] invokeMethod<String>(do_platform_user_login, "
                                             "{ \"json_data\": {\"email\":\"a@b.c\",\"password\":\"***\"} })")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\u2728 [RPCClient] do_platform_user_login ==> "
                                             "{\"data\":{\"token\":{\"expires\":1,\"value\":\"***\"}}}")));
    // The last three entries leave out the final digit, so that each covers both numbered forms
    // used above.
    for (const char *secret : {"hunter2", "493817", "tok-SECRET", "mfa-SECRET", "sso-SECRET"})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
}

TEST_F(ClientTest, ResponseLineIsTruncatedAfter120Characters)
{
    CapturedStdout log;
    auto pending = request(RPCProcedureName::get_log);
    const std::string content(300, 'c');
    respond(reqIdOf(0), {{"data", {{"content", content}}}});
    ASSERT_TRUE(waitUntil([&] { return pending->done; }));
    // The text before the content takes 20 characters, so the first 120 hold 100 of the 300
    // letters.
    const QString whole = QStringLiteral("{\"data\":{\"content\":\"") + QString::fromStdString(content) + "\"}}";
    EXPECT_TRUE(log.text().contains(" get_log ==> " + whole.left(120) + "... (truncated)\n"));
}

TEST_F(ClientTest, ATruncatedResponseLineIsTheMaskedLineCut)
{
    CapturedStdout log;
    auto pending = request(RPCProcedureName::do_platform_user_login);
    // The masked token straddles the cut; the secret itself would have stood there.
    const std::string pad(92, 'p');
    respond(reqIdOf(0), {{"data", {{"pad", pad}, {"value", "tok-SECRET-" + std::string(400, 's')}}}});
    ASSERT_TRUE(waitUntil([&] { return pending->done; }));
    // 16 characters before the padding, 92 of padding and 11 up to the opening quote of the value
    // make 119, so the cut at 120 keeps one of the three asterisks.
    const QString whole
        = QStringLiteral("{\"data\":{\"pad\":\"") + QString::fromStdString(pad) + "\",\"value\":\"***\"}}";
    EXPECT_TRUE(log.text().contains(" do_platform_user_login ==> " + whole.left(120) + "... (truncated)\n"))
        << log.text().toStdString();
    EXPECT_FALSE(log.text().contains("SECRET"));
}

TEST(TruncateString, KeepsUpTo120CharactersWhole)
{
    EXPECT_EQ(truncateString(QString(120, 'a')), QString(120, 'a'));
    EXPECT_EQ(truncateString(QString(121, 'a')), QString(120, 'a') + "... (truncated)");
    EXPECT_EQ(truncateString(QString()), QString());
    // The emoji takes two UTF-16 units, the 120th and the 121st. A cut at 120 would split the
    // pair, so the result stops at 119.
    const QString emoji = QString(119, 'a') + QStringLiteral("\U0001F600") + "b";
    EXPECT_EQ(truncateString(emoji), QString(119, 'a') + "... (truncated)");
}

TEST_F(ClientTest, BroadcastsRouteStatusEventsToEverySubscriberInOrder)
{
    QStringList calls;
    client.routeStatusEvent().subscribe([&](const UserRouteEventArgs &args) {
        calls << QStringLiteral("first %1 %2").arg(args.routeId).arg(QString::fromUtf8(toString(args.status)));
    });
    client.routeStatusEvent().subscribe([&](const UserRouteEventArgs &) { calls << QStringLiteral("second"); });
    CapturedStdout log;
    const auto event
        = [&](const char *data) { server.write(QByteArray(R"({"reqId":"","type":"event","data":)") + data + "}\n"); };
    // The first six events must reach no subscriber: another type, an unknown status, a missing
    // routeId, a routeId given as text, data that is not an object, and a number too large for a
    // signed 64-bit integer. They come before the two good ones, so the calls seen below also show
    // that they did not block what follows.
    event(R"({"type":"NodeListChanged","routeId":1})");
    event(R"({"type":"UserRouteStatus","routeId":3,"status":"BOGUS"})");
    event(R"({"type":"UserRouteStatus","status":"ROUTE_ACTIVE"})");
    event(R"({"type":"UserRouteStatus","routeId":"3","status":"ROUTE_ACTIVE"})");
    event(R"("just text")");
    event(R"({"type":"UserRouteStatus","routeId":18446744073709551615,"status":"ROUTE_ACTIVE"})");
    event(R"({"type":"UserRouteStatus","routeId":3,"status":"ROUTE_ACTIVE"})");
    // Above 2147483647, so a route id squeezed into 32 signed bits would come out wrong.
    event(R"({"type":"UserRouteStatus","routeId":3000000000,"status":"RECONNECTING"})");
    ASSERT_TRUE(waitUntil([&] { return calls.size() == 4; }));
    settle();
    EXPECT_EQ(calls, (QStringList {"first 3 ROUTE_ACTIVE", "second", "first 3000000000 RECONNECTING", "second"}));
    EXPECT_TRUE(log.text().contains(R"(Received real-time event: {"type":"NodeListChanged","routeId":1})"));
    // All eight events are logged, including the six that were not delivered.
    EXPECT_EQ(log.text().count("Received real-time event: "), 8);
}

TEST_F(ClientTest, AnEventLineIsCutLikeAResponseLine)
{
    int delivered = 0;
    client.routeStatusEvent().subscribe([&](const UserRouteEventArgs &) { ++delivered; });
    CapturedStdout log;
    const std::string head = R"({"type":"UserRouteStatus","routeId":3,"status":"ROUTE_ACTIVE","name":")";
    const std::string name(1 << 20, 'n');
    // The event must be delivered although its line is over a megabyte long, while the log keeps
    // the 70 characters of the head and 50 of the name.
    server.write(QByteArray::fromStdString(R"({"reqId":"","type":"event","data":)" + head + name + "\"}}\n"));
    ASSERT_TRUE(waitUntil([&] { return delivered == 1; }));
    const QString whole = QString::fromStdString(head + name + "\"}");
    EXPECT_TRUE(log.text().contains("Received real-time event: " + whole.left(120) + "... (truncated)\n"));
    EXPECT_LT(log.text().size(), 1000);
}

TEST_F(ClientTest, LostConnectionRunsTheHookOnceDropsSubscribersAndAbandonsRequests)
{
    int lost = 0;
    client.setConnectionLostHandler([&] { ++lost; });
    client.routeStatusEvent().subscribe([](const UserRouteEventArgs &) {});
    auto pending = request(RPCProcedureName::get_service_info);
    // Called for the wait and not for the id: the request has to be with the server before the
    // connection goes.
    reqIdOf(0);

    // A malformed line is an error event, and the end of the stream follows: one lost connection.
    server.write("\xc3\x28\n");
    server.disconnectClient();
    ASSERT_TRUE(waitUntil([&] { return lost > 0 && pending->done; }));
    // Leaves time for a second call of the hook, which would make `lost` 2.
    settle();
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(client.routeStatusEvent().subscriberCount(), 0);
    EXPECT_THROW(std::rethrow_exception(pending->error), RequestAbandoned);
    // Failing the request is not enough: its coroutine frame must be gone too, or a lost
    // connection would leak it.
    EXPECT_FALSE(pending->frameAlive);
}

TEST_F(ClientTest, ADroppedLineIsLoggedOnceWithItsReasonAndNeverItsContent)
{
    CapturedStdout log;
    // Three lines for three reasons: JSON without a reqId, text that is not JSON, and a byte C3
    // that opens a two-byte character which 28 cannot continue. The transport logs the last one,
    // the method channel the other two.
    server.write("{\"secret\":\"s3cr3t-undecodable\"}\n");
    server.write("not json s3cr3t-text\n");
    server.write("\xc3\x28 s3cr3t-bytes\n");
    ASSERT_TRUE(waitUntil([&] { return log.text().contains("RPCTransportLinux: dropped a line"); }));
    settle();
    const QString text = log.text();
    EXPECT_EQ(text.count("MethodChannelDesktop: dropped a line  ERROR: line has no text reqId"), 1)
        << text.toStdString();
    EXPECT_EQ(text.count("MethodChannelDesktop: dropped a line  ERROR: line is not JSON"), 1) << text.toStdString();
    EXPECT_EQ(text.count("RPCTransportLinux: dropped a line, malformed UTF-8"), 1) << text.toStdString();
    EXPECT_FALSE(text.contains("s3cr3t")) << text.toStdString();
}

TEST(ClientWithoutConnection, FailsRequestsWithGeneralError)
{
    RPCClient client;
    // Without start() there is no transport to send on, and the request must fail instead of
    // waiting for an answer.
    EXPECT_THROW(runTask(client._makeRPCRequest(TestRequest(RPCProcedureName::get_service_info))), GeneralError);
}

TEST(ClientReboots, LeaveNoWaitingFrameBehind)
{
    // One client lives through all 100 cycles, each with a new server, so state left over from one
    // connection would meet the next.
    RPCClient client;
    std::vector<std::shared_ptr<Outcome<Json>>> outcomes;
    for (int cycle = 0; cycle < 100; ++cycle) {
        LineServer server;
        runTask(client.start(std::make_shared<RPCTransportLinux>(server.path())));
        for (int i = 0; i < 3; ++i) {
            auto outcome = std::make_shared<Outcome<Json>>();
            collect(client._makeRPCRequest(TestRequest(RPCProcedureName::get_all_routes)), outcome);
            outcomes.push_back(outcome);
        }
        // Nobody waits for this one; its frame must still go.
        client._makeRPCRequest(TestRequest(RPCProcedureName::get_route));
        // The three collected requests and the one nobody holds must all have reached the server,
        // so that they are under way when the connection ends.
        ASSERT_TRUE(waitUntil([&] { return server.lines().size() == 4; }));
        // Even cycles lose the connection from the server's side, odd ones by the client's own
        // reset; both must abandon the requests in the same way.
        if (cycle % 2 == 0) {
            server.disconnectClient();
            ASSERT_TRUE(waitUntil([&] { return outcomes.back()->done; }));
        } else {
            client.reset();
        }
        settle();
    }
    // Three outcomes from each of 100 cycles make 300, and not one may have been left waiting or
    // have kept its frame.
    for (const auto &outcome : outcomes) {
        ASSERT_TRUE(outcome->done);
        EXPECT_FALSE(outcome->frameAlive);
        EXPECT_THROW(std::rethrow_exception(outcome->error), RequestAbandoned);
    }
}

} // namespace
