/*
 * Checks the client's typed operations against the server double. A table row states the procedure
 * and payload a call must send, the data it is answered with and the result it must give, turned
 * into text so that calls of different types share one loop. The rows use one connection and run
 * in sequence, which lets the row number serve as the index of the request line. Separate tests
 * cover data that does not decode, the stopping of all routes and the sign-up page.
 */
#include "config/config.h"
#include "daemon_double.h"
#include "models/base_model.h"
#include "shared/exceptions.h"
#include "support/url_catcher.h"

#include <QDesktopServices>
#include <QUrl>

#include <functional>

namespace {

// Keeps the order of keys, so comparing the text also checks the order in which a record writes
// them.
QString text(const Json &json)
{
    return QString::fromStdString(json.dump());
}

// One typed operation: what it must send, the data it is answered with, and its result as text.
struct Operation {
    const char *procedure;
    // Compared as dumped text, so the order of its keys matters as well as their values.
    Json payload;
    Json answer;
    std::function<QCoro::Task<QString>(RPCClient &)> run;
    // Empty for operations that return nothing; there the call must just finish without an error.
    QString result;
};

class TypedOperations : public ClientTest {
protected:
    // Runs `operation` against the daemon double; returns its outcome once answered.
    std::shared_ptr<Outcome<QString>> perform(const Operation &operation, qsizetype lineIndex = 0)
    {
        auto outcome = std::make_shared<Outcome<QString>>();
        // Starting the task sends the request; it can finish once the answer is written below.
        collect(operation.run(client), outcome);
        const std::string reqId = reqIdOf(lineIndex);
        const Json line = Json::parse(server.lines().value(lineIndex).toStdString());
        // These are EXPECT checks, since ASSERT returns without a value and cannot stand in a
        // function that has a result. The caller must therefore check `done` itself before it
        // reads the outcome.
        EXPECT_EQ(line["procedure"], operation.procedure);
        EXPECT_EQ(line["data"].dump(), operation.payload.dump()) << operation.procedure;
        respond(reqId, {{"data", operation.answer}});
        EXPECT_TRUE(waitUntil([&] { return outcome->done; })) << operation.procedure;
        return outcome;
    }

    void expectStopsSent(std::vector<int> routeIds, qsizetype firstLine)
    {
        // Waits for the exact number of lines and leaves if they do not come, so the loop below
        // does not try to parse an empty line.
        ASSERT_TRUE(waitUntil([&] { return server.lines().size() == firstLine + qsizetype(routeIds.size()); }));
        for (std::size_t i = 0; i < routeIds.size(); ++i) {
            const Json line = Json::parse(server.lines().value(firstLine + qsizetype(i)).toStdString());
            EXPECT_EQ(line["procedure"], "do_route_stop");
            EXPECT_EQ(line["data"], (Json {{"routeId", routeIds[i]}}));
        }
    }
};

const Json kNode = Json::parse(R"({"_id": "n", "masterCompatible": true, "status": {"active": true},
    "location": {"country": "DE", "continent": "EU", "lat": 1, "lng": 2}, "address": "10.0.0.1"})");
const Json kService = Json::parse(R"({"_id": "s", "nickname": "Wiki", "publicIP": "p", "localIP": "10.8.0.4",
    "status": {"active": true}, "tenant": {"name": "Acme"}})");
// Taken from the class itself, so the start row checks where the constraint stands in the payload
// and not the fields inside it.
const Json kAutomatic = VeltraneRouteConstraint().toJson();

// Takes the route by value, so each call changes its own copy and one template serves several ids.
Json with(Json route, int id)
{
    route["id"] = id;
    return route;
}

TEST_F(TypedOperations, SendTheirProcedureAndReturnTheirRecord)
{
    // Some answers leave fields out to show what becomes of them: the first one has no
    // preBootError, and the record writes it back as null.
    const Operation operations[] = {
        {"get_service_info", Json::object(), {{"ciCommitSHA", "abc123"}},
            [](RPCClient &c) -> QCoro::Task<QString> { co_return text((co_await c.getServiceInfo()).toJson()); },
            R"({"preBootError":null,"ciCommitSHA":"abc123"})"},
        {"get_nodes_list", {{"type", "pu"}}, {{"list", {kNode}}},
            [](RPCClient &c) -> QCoro::Task<QString> { co_return (co_await c.getListVnodes()).front().toString(); },
            "{id: n, address: 10.0.0.1, master: true, active: true, country: DE, continent: EU}"},
        {"get_nodes_list", {{"type", "master"}}, {{"list", Json::array()}},
            [](RPCClient &c) -> QCoro::Task<QString> {
                // The three lists share one procedure and differ in the type they send. An empty
                // list is a valid answer, here with size 0.
                co_return QString::number((co_await c.getListMaster()).size());
            },
            "0"},
        {"get_nodes_list", {{"type", "zurazavu"}}, {{"list", {kNode, kNode}}},
            [](RPCClient &c) -> QCoro::Task<QString> { co_return QString::number((co_await c.getListHolo()).size()); },
            "2"},
        {"do_set_connection_settings", {{"autoReconnect", true}, {"killSwitch", true}}, Json::object(),
            [](RPCClient &c) -> QCoro::Task<QString> {
                co_await c.setConnectionSettings(VeltraneSDKConnSettings(true, true));
                co_return QString();
            },
            ""},
        {"get_sdk_config", Json::object(), {{"logLevel", "Error"}, {"sdkNodePort", 4000}},
            [](RPCClient &c) -> QCoro::Task<QString> { co_return text((co_await c.getSDKConfig()).toJson()); },
            R"({"logLevel":"Error","sdkNodePort":4000})"},
        {"do_set_sdk_config", {{"logLevel", "Data"}, {"sdkNodePort", nullptr}}, Json::object(),
            [](RPCClient &c) -> QCoro::Task<QString> {
                // An unset port travels as an explicit null and is not left out of the payload.
                co_await c.setSDKConfig(SDKConfig {SDKLogLevel::Data, std::nullopt});
                co_return QString();
            },
            ""},
        {"get_route", {{"routeId", 4}}, {{"route", nullptr}},
            [](RPCClient &c) -> QCoro::Task<QString> {
                // A null route is no error: the result comes back empty.
                co_return (co_await c.getRoute(4)) ? QStringLiteral("route") : QStringLiteral("none");
            },
            "none"},
        {"do_route_start", {{"mode", "privacy"}, {"routeConstraint", kAutomatic}}, {{"routeId", 11}},
            [](RPCClient &c) -> QCoro::Task<QString> {
                // Both kinds of start go through do_route_start; the mode tells them apart, and
                // the constraint or the service goes with it.
                co_return QString::number((co_await c.startPrivacyRoute(VeltraneRouteConstraint())).routeId);
            },
            "11"},
        {"do_route_start", {{"mode", "tunnel"}, {"service", kService}}, {{"routeId", -1}},
            [](RPCClient &c) -> QCoro::Task<QString> {
                // A negative id is handed through as it came and does not turn into an error.
                co_return QString::number((co_await c.startTunnelRoute(VeltraneTenantAccess(kService))).routeId);
            },
            "-1"},
        {"do_route_stop", {{"routeId", 6}}, Json::object(),
            [](RPCClient &c) -> QCoro::Task<QString> {
                co_await c.stopRoutes(6);
                co_return QString();
            },
            ""},
        {"restart_route", {{"routeID", 6}}, Json::object(),
            [](RPCClient &c) -> QCoro::Task<QString> {
                // The key is spelled routeID here but routeId in get_route and do_route_stop;
                // making them alike would change what is sent.
                co_await c.restartRoute(6);
                co_return QString();
            },
            ""},
        {"clear_inactive_routes", Json::object(), Json::object(),
            [](RPCClient &c) -> QCoro::Task<QString> {
                co_await c.clearInactiveRoutes();
                co_return QString();
            },
            ""},
        {"do_set_platform_route_constraint",
            {{"platformrouteConstraint", nullptr}, {"key", nullptr}, {"command", "deleteAll"}}, Json::object(),
            [](RPCClient &c) -> QCoro::Task<QString> {
                // Just the command is given, yet the constraint and the key are still sent, as
                // nulls.
                co_await c.setPlatformRoute(SetPlatformConstraintCommand::deleteAll);
                co_return QString();
            },
            ""},
        {"get_platform_route_constraint", Json::object(), Json::object(),
            [](RPCClient &c) -> QCoro::Task<QString> {
                // The answer has no list at all, and the result is empty rather than a decoding
                // error.
                co_return QString::number((co_await c.getPlatformRoute()).size());
            },
            "0"},
        {"get_data_source", Json::object(), {{"list", {"eth0", 1}}},
            [](RPCClient &c) -> QCoro::Task<QString> { co_return (co_await c.getDataSources()).join(','); }, "eth0,1"},
        {"get_log", Json::object(), {{"content", "log"}, {"platform", "linux"}},
            [](RPCClient &c) -> QCoro::Task<QString> { co_return (co_await c.getServiceLog()).platform; }, "linux"},
        {"do_restart_service", Json::object(), Json::object(),
            [](RPCClient &c) -> QCoro::Task<QString> {
                co_await c.restartService();
                co_return QString();
            },
            ""},
        {"save_application_mode", {{"applicationMode", "shroudPlatform"}}, Json::object(),
            [](RPCClient &c) -> QCoro::Task<QString> {
                co_await c.saveApplicationMode(ApplicationMode::shroudPlatform);
                co_return QString();
            },
            ""},
        {"get_application_mode", Json::object(), Json::object(),
            [](RPCClient &c) -> QCoro::Task<QString> {
                // An answer that names no mode yields umbralAccess as the default.
                co_return QString::fromUtf8(toString(co_await c.getApplicationMode()));
            },
            "umbralAccess"},
        {"get_latest_version", Json::object(), {{"tag", "3.2.15"}},
            [](RPCClient &c) -> QCoro::Task<QString> {
                // The second and third parts get three digits each: 3 * 1000000 + 2 * 1000 + 15 =
                // 3002015.
                co_return QString::number((co_await c.getLatestVersion()).number());
            },
            "3002015"},
        {"do_platform_user_login", {{"email", "ada@example.org"}, {"password", "pw"}},
            {{"mfaId", "m"}, {"mfaTypes", {"totp"}}},
            [](RPCClient &c) -> QCoro::Task<QString> {
                // A sign-in that needs a second step brings no token: value is null, while mfaId
                // and mfaTypes are filled. In the next row the caller gives just the id and the
                // code, and the client adds the type totp.
                co_return text((co_await c.userSignin("ada@example.org", "pw")).toJson());
            },
            R"({"value":null,"mfaId":"m","mfaTypes":["totp"]})"},
        {"do_platform_user_response_mfa", {{"mfaId", "m"}, {"mfaType", "totp"}, {"mfaResponse", "123456"}},
            {{"value", "secret-token"}},
            [](RPCClient &c) -> QCoro::Task<QString> { co_return *(co_await c.userResponseMFA("m", "123456")).value; },
            "secret-token"},
        {"do_platform_user_logout", Json::object(), Json::object(),
            [](RPCClient &c) -> QCoro::Task<QString> {
                co_await c.userSignout();
                co_return QString();
            },
            ""},
        {"do_platform_user_sso_login", {{"email", "ada@example.org"}},
            {{"ssoSessionId", "s"}, {"type", "saml"}, {"redirectUri", "https://sso.example"}},
            [](RPCClient &c) -> QCoro::Task<QString> {
                co_return (co_await c.userSSOLogin("ada@example.org")).redirectUri;
            },
            "https://sso.example"},
        {"do_platform_user_sso_get_token", {{"sessionID", "s"}}, Json::object(),
            [](RPCClient &c) -> QCoro::Task<QString> {
                // An empty answer leaves `response` unset, which stands for a sign-in that is not
                // finished and is not an error.
                co_return (co_await c.userSSOGetToken("s")).response ? QStringLiteral("done")
                                                                     : QStringLiteral("pending");
            },
            "pending"},
        {"get_platform_user_info", Json::object(),
            {{"_id", "u"}, {"name", "Ada"}, {"email", "e"}, {"plan", "Pro"}, {"cancels", "never"}},
            [](RPCClient &c) -> QCoro::Task<QString> { co_return (co_await c.getCurrentUser()).name; }, "Ada"},
        {"get_user_services_accesses", Json::object(), {{"list", {kService}}},
            [](RPCClient &c) -> QCoro::Task<QString> {
                // The name sits in the nested tenant object of the answer and comes out as a plain
                // field of the record.
                co_return (co_await c.getUserUmbralServices()).front().tenantName;
            },
            "Acme"},
    };
    qsizetype line = 0;
    for (const Operation &operation : operations) {
        // perform() waits for the answer before the next row starts, so line n at the server
        // belongs to row n, counted from 0.
        const auto outcome = perform(operation, line++);
        // The order matters: done first, then no error, and then the value, which is empty until
        // the call has succeeded.
        ASSERT_TRUE(outcome->done);
        ASSERT_FALSE(outcome->error) << operation.procedure;
        EXPECT_EQ(*outcome->value, operation.result) << operation.procedure;
    }
}

TEST_F(TypedOperations, DataThatDoesNotFitTheRecordIsADecodingError)
{
    // The route has an id but no status, which the routes in the stop test below do have.
    const auto outcome = perform({"get_all_routes", Json::object(), {{"routes", {{{"id", 1}}}}},
        [](RPCClient &c) -> QCoro::Task<QString> {
            co_await c.getAllRoutes();
            co_return QString();
        },
        ""});
    ASSERT_TRUE(outcome->error);
    EXPECT_THROW(std::rethrow_exception(outcome->error), RecordDecodingError);
}

TEST_F(TypedOperations, StopAllRoutesWithNoRoutesSendsOnlyTheList)
{
    auto outcome = std::make_shared<Outcome<bool>>();
    // The lambda captures nothing and takes the client as a parameter, because the closure is gone
    // once this statement ends while its coroutine runs on. Captures would then dangle.
    collect(
        [](RPCClient &c) -> QCoro::Task<bool> {
            co_await c.stopAllRoutes();
            co_return true;
        }(client),
        outcome);
    respond(reqIdOf(0), {{"data", {{"routes", Json::array()}}}});
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    EXPECT_FALSE(outcome->error);
    // An unwanted stop request would need a moment to arrive; without this the count could be
    // checked too early.
    settle();
    EXPECT_EQ(server.lines().size(), 1);
    EXPECT_EQ(Json::parse(server.lines().front().toStdString())["procedure"], "get_all_routes");
}

TEST_F(TypedOperations, StopAllRoutesSendsEveryStopAtOnceAndThrowsTheFirstFailure)
{
    auto outcome = std::make_shared<Outcome<bool>>();
    collect(
        [](RPCClient &c) -> QCoro::Task<bool> {
            co_await c.stopAllRoutes();
            co_return true;
        }(client),
        outcome);
    const Json route = Json::parse(R"({"status": "ROUTE_ACTIVE"})");
    respond(reqIdOf(0), {{"data", {{"routes", {with(route, 1), with(route, 2), with(route, 3)}}}}});
    expectStopsSent({1, 2, 3}, 1);

    // Route 3 fails before route 1, so the first failure in time is not the first in the list.
    // This network error must win over the SDK error that follows.
    respond(
        reqIdOf(3), {{"data", {{"platform_code", "ERR_NETWORK"}, {"message", "offline"}}}, {"errorClass", "platform"}});
    respond(reqIdOf(1), {{"data", {{"code", 1000}}}, {"errorClass", "sdk"}});
    settle();
    // Two failures are in, but the stop of route 2 is still open.
    EXPECT_FALSE(outcome->done) << "waits for every stop";
    respond(reqIdOf(2), {{"data", Json::object()}});
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->error);
    try {
        std::rethrow_exception(outcome->error);
    } catch (const VeltraneAPIException &error) {
        EXPECT_EQ(error.code(), VeltraneAPIError::ERR_NETWORK);
    } catch (...) {
        // The SDK error of route 1 would land here.
        ADD_FAILURE() << "not the first failure";
    }
}

TEST_F(TypedOperations, UserSignupOpensTheSignUpPageAndSendsNothing)
{
    UrlCatcher catcher;
    const QUrl console(QString::fromUtf8(Config::WEB_CONSOLE_URL));
    // Takes the place of the browser for this scheme, so the test opens no page. Qt calls the slot
    // by its name, which must stay "open".
    QDesktopServices::setUrlHandler(console.scheme(), &catcher, "open");
    runTask(client.userSignup());
    // The handler is registered for the whole process, so it has to go before the catcher leaves
    // scope, or later URLs would be sent to a dead object.
    QDesktopServices::unsetUrlHandler(console.scheme());

    ASSERT_EQ(catcher.seen.size(), 1);
    EXPECT_EQ(catcher.seen.front(), QUrl(QString::fromUtf8(Config::WEB_CONSOLE_URL) + "/auth/signup"));
    // The check above builds its URL from the same base and would agree even if that base ended in
    // a slash; the path would then be //auth/signup and fail here.
    EXPECT_EQ(catcher.seen.front().path(), "/auth/signup");
    settle();
    EXPECT_TRUE(server.lines().isEmpty());
}

} // namespace
