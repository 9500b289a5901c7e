/*
 * Exercises sign-in over the raw socket protocol: password, second factor, single sign-on and
 * sign-out. Each test starts a daemon, connects a client and reads the JSON answers directly, so
 * the field names on the wire are checked too. Refusals come back as normal response lines, and
 * platformCode extracts their code for comparison. The steps within a test build on each other,
 * because a successful sign-in changes what later calls on that daemon return.
 */
#include "sim_daemon_fixture.h"

#include "totp.h"

#include <QDateTime>

namespace {

using json = nlohmann::ordered_json;
using SimAccounts = SimDaemonTest;

// For an answer that is not a platform error this gives a marker text, so the comparison fails
// with a readable message. A null response, which call returns on a timeout, makes value() throw
// and fails the test that way.
std::string platformCode(const json &response)
{
    return response.value("errorClass", "") == "platform" ? response.at("data").at("platform_code").get<std::string>()
                                                          : std::string("(no platform error)");
}

TEST_F(SimAccounts, UserInfoFailsUntilSignedInAndAfterSignOut)
{
    startDaemon();
    SimTestClient &client = connectClient();
    EXPECT_EQ(platformCode(client.call("get_platform_user_info")), "ERR_AUTH_REQUIRED");
    EXPECT_EQ(platformCode(client.call("get_user_services_accesses")), "ERR_AUTH_REQUIRED");

    // Signing in with capitals works, and the user record below still shows the address in lower
    // case.
    const json signin = signIn(client, "ADA@veltrane.example");
    EXPECT_TRUE(signin.at("data").at("value").is_string());
    const json user = client.call("get_platform_user_info").at("data");
    // ordered_json compares members in sequence, so this pins the order of the keys as well as
    // their values.
    EXPECT_EQ(user,
        (json {{"_id", "64f1a2b3c4d5e6f708192a3b"}, {"name", "Ada Lovelace"}, {"email", "ada@veltrane.example"},
            {"plan", "Business"}, {"cancels", ""}}));
    EXPECT_EQ(client.call("get_user_services_accesses").at("data").at("list").size(), 4u);

    EXPECT_EQ(client.call("do_platform_user_logout").at("data"), json::object());
    EXPECT_EQ(platformCode(client.call("get_platform_user_info")), "ERR_AUTH_REQUIRED");
}

TEST_F(SimAccounts, RefusesWrongPasswordsUnknownAccountsAndSingleSignOnOnlyAccounts)
{
    startDaemon();
    SimTestClient &client = connectClient();
    // The trailing space shows that passwords are not trimmed. The last pair sends an empty
    // password for an account that uses single sign-on, and it must not count as a match. The
    // three refusals share one code, so the answer does not tell which part was wrong.
    for (const auto &[email, password] : {std::pair {"ada@veltrane.example", "analytical-engine "},
             std::pair {"nobody@veltrane.example", "analytical-engine"}, std::pair {"alan@bletchley.example", ""}})
        EXPECT_EQ(platformCode(signIn(client, email, password)), "ERR_USER_EMAIL_PASSWORD_INCORRECT") << email;
}

class SimSecondFactor : public SimDaemonTest {
protected:
    // A correct password yields a challenge id instead of a token. The id goes into answer() to
    // finish the sign-in.
    std::string challenge(SimTestClient &client)
    {
        const json answer = signIn(client, "grace@veltrane.example", "compile-it-1952").at("data");
        EXPECT_FALSE(answer.contains("value"));
        EXPECT_EQ(answer.at("mfaTypes"), json::array({"totp"}));
        return answer.at("mfaId").get<std::string>();
    }

    static json answer(const std::string &mfaId, const std::string &code)
    {
        return {{"mfaId", mfaId}, {"mfaType", "totp"}, {"mfaResponse", code}};
    }

    static QString currentCode()
    {
        // Must be the same secret the built-in scenario gives this account, or the computed codes
        // will not be accepted.
        const auto key = Totp::decodeBase32(QStringLiteral("JBSWY3DPEHPK3PXP"));
        return Totp::code(*key, QDateTime::currentSecsSinceEpoch());
    }
};

TEST_F(SimSecondFactor, AcceptsTheCurrentCodeAfterAWrongOne)
{
    startDaemon();
    SimTestClient &client = connectClient();
    const std::string mfaId = challenge(client);
    // The password step alone leaves the client signed out.
    EXPECT_EQ(platformCode(client.call("get_platform_user_info")), "ERR_AUTH_REQUIRED");
    const QString code = currentCode();
    // Picks a code that differs from the current one: 123456 normally, 654321 if the current code
    // happens to be 123456. Neither equals the fixed code 000000, which this scenario would
    // accept.
    const std::string wrong = code == QStringLiteral("123456") ? "654321" : "123456";
    EXPECT_EQ(platformCode(client.call("do_platform_user_response_mfa", answer(mfaId, wrong))), "ERR_MFA_INVALID");
    const json accepted = client.call("do_platform_user_response_mfa", answer(mfaId, code.toStdString()));
    EXPECT_TRUE(accepted.at("data").at("value").is_string()) << accepted.dump();
    EXPECT_EQ(client.call("get_platform_user_info").at("data").at("name"), "Grace Hopper");
    // The wrong attempt left the challenge open, but success uses it up, so repeating the same
    // valid code now reports it as expired.
    EXPECT_EQ(platformCode(client.call("do_platform_user_response_mfa", answer(mfaId, code.toStdString()))),
        "ERR_MFA_EXPIRED");
}

TEST_F(SimSecondFactor, TakesTheFixedTestCodeOnlyInATestScenario)
{
    startDaemon();
    SimTestClient &client = connectClient();
    EXPECT_TRUE(
        client.call("do_platform_user_response_mfa", answer(challenge(client), "000000")).at("data").contains("value"));
    // The second daemon uses the same socket paths, so the first one goes away before it starts.
    stopDaemon();

    json scenario = testScenario();
    scenario["testScenario"] = false;
    // Has to go together with the flag, since a scenario that keeps the code without being a test
    // scenario is refused.
    scenario.erase("fixedTestCode");
    startDaemon(scenario);
    SimTestClient &other = connectClient();
    // If the real code happens to be 000000 at this moment, it would rightly be accepted, so
    // 000001 is sent instead.
    const std::string code = currentCode() == QStringLiteral("000000") ? "000001" : "000000";
    EXPECT_EQ(
        platformCode(other.call("do_platform_user_response_mfa", answer(challenge(other), code))), "ERR_MFA_INVALID");
}

TEST_F(SimAccounts, SingleSignOnCompletesAtTheConfiguredPoll)
{
    startDaemon();
    SimTestClient &client = connectClient();
    const json session = client.call("do_platform_user_sso_login", {{"email", "alan@bletchley.example"}}).at("data");
    ASSERT_TRUE(session.at("ssoSessionId").is_string());
    EXPECT_EQ(session.at("type"), "saml");
    // rfind with position 0 looks at the start of the text alone, so this is a prefix test.
    EXPECT_EQ(session.at("redirectUri").get<std::string>().rfind("https://console.veltrane.example/", 0), 0u);
    // The poll request spells the key sessionID, while the login answer calls it ssoSessionId.
    const json poll = {{"sessionID", session.at("ssoSessionId")}};
    // The account is configured to finish at the third poll: two empty objects first, then the
    // token. A finished session cannot be polled again.
    EXPECT_EQ(client.call("do_platform_user_sso_get_token", poll).at("data"), json::object());
    EXPECT_EQ(client.call("do_platform_user_sso_get_token", poll).at("data"), json::object());
    EXPECT_TRUE(client.call("do_platform_user_sso_get_token", poll).at("data").at("value").is_string());
    EXPECT_EQ(client.call("get_platform_user_info").at("data").at("name"), "Alan Turing");
    EXPECT_EQ(platformCode(client.call("do_platform_user_sso_get_token", poll)), "ERR_SSO_SESSION_INVALID");
}

// A test scenario fixes the ids and the token in advance, so a test can look for them.
TEST_F(SimSecondFactor, HandsOutTheIdsAndTokenATestScenarioFixes)
{
    json scenario = testScenario();
    scenario["fixedIds"] = {{"mfaId", "mfa-1"}, {"ssoSessionId", "sso-1"}, {"token", "token-1"}};
    startDaemon(scenario);
    SimTestClient &client = connectClient();
    const std::string mfaId = challenge(client);
    EXPECT_EQ(mfaId, "mfa-1");
    EXPECT_EQ(client.call("do_platform_user_response_mfa", answer(mfaId, "000000")).at("data").at("value"), "token-1");
    const json session = client.call("do_platform_user_sso_login", {{"email", "alan@bletchley.example"}}).at("data");
    EXPECT_EQ(session.at("ssoSessionId"), "sso-1");
}

TEST_F(SimAccounts, SingleSignOnIsRefusedForAccountsWithoutIt)
{
    startDaemon();
    SimTestClient &client = connectClient();
    // An account with a password and an unknown address receive the same code.
    for (const char *email : {"ada@veltrane.example", "stranger@elsewhere.example"})
        EXPECT_EQ(platformCode(client.call("do_platform_user_sso_login", {{"email", email}})), "ERR_SSO_NOT_CONFIGURED")
            << email;
}

} // namespace
