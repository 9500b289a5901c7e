/*
 * Runs the sign-in flow against a local server that plays the daemon, and checks the state, error
 * text and signals it ends with. Requests travel through the shared RPCClient and a Linux
 * transport to the LineServer, whose handler records each one and replies with the next answer
 * queued for its procedure. A test must therefore queue an answer before the step that asks for
 * it. Opened https links go to a catcher instead of a browser.
 */
#include "app/providers/sign_in_flow.h"
#include "app/rpc_client/rpc_client.h"
#include "runtime/rpc_desktop_linux.h"
#include "support/line_server.h"
#include "support/run_task.h"
#include "support/url_catcher.h"

#include <QDesktopServices>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>

namespace {

using Json = nlohmann::ordered_json;

// The flows alone, with no card, against a daemon double that answers each procedure from a queue;
// a request with nothing queued stays unanswered.
struct SignInFlowTest : testing::Test {
    LineServer server;
    std::map<std::string, QList<Json>> answers;
    QList<Json> requests;
    bool userLoads = true;
    // The callback reads userLoads when it is called, so a test can change the outcome after the
    // flow is built. The two spies watch the flow and so must be declared after it.
    SignInFlow flow {[this]() -> QCoro::Task<bool> { co_return userLoads; }};
    QSignalSpy signedIn {&flow, &SignInFlow::signedIn};
    QSignalSpy startedOver {&flow, &SignInFlow::startedOver};
    UrlCatcher browser;

    void SetUp() override
    {
        server.onLine([this](const QByteArray &line) {
            const Json request = Json::parse(line.toStdString());
            requests << request;
            QList<Json> &queue = answers[request["procedure"].get<std::string>()];
            if (queue.isEmpty())
                return;
            // The reqId is copied from the request so that the reply can be matched to it; the
            // queued answer then adds data or an error class.
            Json reply {{"reqId", request["reqId"]}, {"type", "procedure"}};
            reply.update(queue.takeFirst());
            server.write(QByteArray::fromStdString(reply.dump()) + '\n');
        });
        runTask(RPCClient::instance().start(std::make_shared<RPCTransportLinux>(server.path())));
        ASSERT_TRUE(waitUntil([&] { return server.connected(); }));
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    }
    void TearDown() override
    {
        // The handler must be unset before browser is destroyed, since QDesktopServices would go
        // on pointing at it.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        RPCClient::instance().reset();
    }

    int sent(const char *procedure) const
    {
        return int(std::count_if(
            requests.begin(), requests.end(), [&](const Json &request) { return request["procedure"] == procedure; }));
    }
};

Json data(Json value)
{
    return {{"data", std::move(value)}};
}

Json platformError(const char *code)
{
    return {{"errorClass", "platform"}, {"data", {{"platform_code", code}}}};
}

TEST_F(SignInFlowTest, PasswordThenCodeSignsInAndAFailedCodeStartsOver)
{
    // One answer for each of the two password sign-ins, with different ids to show which one a
    // later code is sent with.
    answers["do_platform_user_login"]
        = {data({{"mfaId", "m1"}, {"mfaTypes", {"totp"}}}), data({{"mfaId", "m2"}, {"mfaTypes", {"totp"}}})};
    runTask(flow.signInWithPassword(QStringLiteral(" ada@veltrane.example "), QStringLiteral("pw")));
    EXPECT_EQ(flow.loginState(), LoginState::mfa);
    EXPECT_FALSE(flow.isBusy());

    // A wrong code stays on the code form; any other failure goes back to the password form.
    answers["do_platform_user_response_mfa"] = {platformError("ERR_MFA_INVALID"), platformError("ERR_MFA_EXPIRED")};
    runTask(flow.sendCode(QStringLiteral("000000")));
    EXPECT_EQ(flow.loginState(), LoginState::mfa);
    EXPECT_EQ(flow.errorText(), QStringLiteral("Invalid code. Please try again"));
    runTask(flow.sendCode(QStringLiteral("111111")));
    EXPECT_EQ(flow.loginState(), LoginState::password);
    EXPECT_EQ(startedOver.count(), 1);
    EXPECT_FALSE(flow.errorText().isEmpty());

    runTask(flow.signInWithPassword(QStringLiteral("ada@veltrane.example"), QStringLiteral("pw")));
    answers["do_platform_user_response_mfa"] = {data({{"value", "token"}})};
    runTask(flow.sendCode(QStringLiteral(" 222222 ")));
    EXPECT_EQ(signedIn.count(), 1);
    EXPECT_TRUE(flow.errorText().isEmpty());
    // The spaces around the code are gone, and it goes with the id of the second sign-in, not with
    // the earlier m1.
    EXPECT_EQ(requests.back()["data"]["mfaResponse"], "222222");
    EXPECT_EQ(requests.back()["data"]["mfaId"], "m2");
}

TEST_F(SignInFlowTest, UserThatCannotBeLoadedIsAnUnknownErrorAndNoSignIn)
{
    userLoads = false;
    // The token arrives, but the callback answers false, which is enough to hold back signedIn.
    answers["do_platform_user_login"] = {data({{"value", "token"}})};
    runTask(flow.signInWithPassword(QStringLiteral("ada@veltrane.example"), QStringLiteral("pw")));
    EXPECT_EQ(signedIn.count(), 0);
    EXPECT_EQ(flow.errorText(), QStringLiteral("Unknown error, please try again."));
    EXPECT_FALSE(flow.isBusy());
}

TEST_F(SignInFlowTest, SingleSignOnOpensTheBrowserPollsAndStopsPollingOnCancel)
{
    answers["do_platform_user_sso_login"]
        = {data({{"ssoSessionId", "s1"}, {"type", "saml"}, {"redirectUri", "https://idp.example/login"}})};
    // An empty object carries no token, so the flow stays busy after this first poll.
    answers["do_platform_user_sso_get_token"] = {data(Json::object())};
    flow.useSingleSignOn();
    // Kept as a task rather than run to its end, because polling goes on until it is cancelled
    // below.
    auto polling = flow.signInWithSingleSignOn(QStringLiteral("alan@bletchley.example"));
    ASSERT_TRUE(waitUntil([&] { return sent("do_platform_user_sso_get_token") == 1; }));
    EXPECT_TRUE(flow.isBusy());
    ASSERT_EQ(browser.seen.size(), 1);
    EXPECT_EQ(browser.seen.front(), QUrl(QStringLiteral("https://idp.example/login")));

    flow.leaveSingleSignOn();
    EXPECT_EQ(flow.loginState(), LoginState::password);
    EXPECT_FALSE(flow.isBusy());
    // The cancelled task must still finish, and the count shows that it did so without another
    // poll.
    runTask(std::move(polling));
    EXPECT_EQ(sent("do_platform_user_sso_get_token"), 1);
    EXPECT_EQ(signedIn.count(), 0);
}

} // namespace
