/*
 * Checks the answers to a sign-in: a token, a request for a second factor, the polled single
 * sign-on variant and the session that starts it. The same JSON shape is read under two policies:
 * PlatformSigninResponse throws when it holds neither token nor challenge, while
 * SSOGetTokenResponse takes that as not finished yet. Writing a response replaces the token with a
 * fixed text. The last test fixes where RecordDecodingError sits among the error types and how its
 * key path grows as it passes outward.
 */
#include "models/base_model.h"
#include "models/sign_in_model.h"
#include "shared/exceptions.h"

#include "models/json_fixtures.h"

#include <gtest/gtest.h>

namespace {

// A token settles the matter: once value is present, mfaId and mfaTypes are not looked at, so even
// the malformed mfaTypes 5 in the second row does no harm. In a challenge, list entries that are
// not text are converted, so 2 becomes "2".
TEST(PlatformSigninResponse, ReadsATokenOrAChallenge)
{
    struct Row {
        const char *json;
        std::optional<QString> value, mfaId;
        QStringList mfaTypes;
    };
    const Row rows[] = {
        {R"({"value": "secret-token"})", "secret-token", std::nullopt, {}},
        {R"({"value": "secret-token", "mfaId": "m1", "mfaTypes": 5})", "secret-token", std::nullopt, {}},
        {R"({"value": null, "mfaId": "m1", "mfaTypes": ["totp", 2]})", std::nullopt, "m1", {"totp", "2"}},
        {R"({"mfaId": "m1", "mfaTypes": []})", std::nullopt, "m1", {}},
    };
    for (const Row &row : rows) {
        const PlatformSigninResponse response(parse(row.json));
        EXPECT_EQ(response.value, row.value) << row.json;
        EXPECT_EQ(response.mfaId, row.mfaId) << row.json;
        EXPECT_EQ(response.mfaTypes, row.mfaTypes) << row.json;
    }
}

TEST(PlatformSigninResponse, ItsJsonNeverCarriesTheToken)
{
    const PlatformSigninResponse signedIn(parse(R"({"value": "secret-token"})"));
    // The fixed text stands in for the token but still shows that one was present. The token
    // itself stays reachable through the value field.
    EXPECT_EQ(signedIn.toJson().dump(), R"({"value":"token_is_redacted_when_sent_to_app","mfaId":null,"mfaTypes":[]})");
    const PlatformSigninResponse challenged(parse(R"({"mfaId": "m1", "mfaTypes": ["totp"]})"));
    EXPECT_EQ(challenged.toJson().dump(), R"({"value":null,"mfaId":"m1","mfaTypes":["totp"]})");
    // A challenge survives the round trip. A signed-in response would not, since the replacement
    // text would be read back as its token.
    EXPECT_EQ(PlatformSigninResponse(challenged.toJson()), challenged);
}

TEST(PlatformSigninResponse, WithoutTokenOrChallengeFailsWithAGeneralError)
{
    // Keys that are null count as absent, and unknown keys do not rescue the response.
    for (const char *json : {R"({})", R"({"value": null, "mfaId": null, "other": 1})"}) {
        try {
            PlatformSigninResponse response(parse(json));
            ADD_FAILURE() << json;
        } catch (const GeneralError &error) {
            // The message quotes the JSON as dumped again after parsing, so spaces in the original
            // text are gone; the expected text is built the same way.
            EXPECT_EQ(error.message(),
                QStringLiteral("Invalid signin response JSON: ") + QString::fromUtf8(parse(json).dump()));
        }
    }
}

TEST(PlatformSigninResponse, RejectsMistypedValues)
{
    struct Row {
        const char *json;
        std::string key;
    };
    // These cases fail on a value of the wrong type, or on mfaTypes missing beside an mfaId, and
    // so give a RecordDecodingError with a key, not a GeneralError. An empty mfaTypes list is
    // accepted, but null is not.
    const Row rows[] = {
        {R"({"value": 42})", "value"},
        {R"({"mfaId": 1, "mfaTypes": []})", "mfaId"},
        {R"({"mfaId": "m1"})", "mfaTypes"},
        {R"({"mfaId": "m1", "mfaTypes": null})", "mfaTypes"},
        {R"({"mfaId": "m1", "mfaTypes": "totp"})", "mfaTypes"},
    };
    for (const Row &row : rows) {
        try {
            PlatformSigninResponse response(parse(row.json));
            ADD_FAILURE() << row.json;
        } catch (const RecordDecodingError &error) {
            EXPECT_EQ(error.key(), row.key) << error.what();
        }
    }
}

TEST(SSOGetTokenResponse, HasNoResponseUntilATokenOrChallengeArrives)
{
    // While the user has not finished signing in, the poll decodes without error, holds nothing
    // and writes an empty object.
    for (const char *json : {R"({})", R"({"value": null, "mfaId": null})", R"({"status": "pending"})"}) {
        const SSOGetTokenResponse poll(parse(json));
        EXPECT_EQ(poll.response, std::nullopt) << json;
        EXPECT_EQ(poll.toJson(), Json::object());
    }
    const SSOGetTokenResponse done(parse(R"({"value": "secret-token"})"));
    // ASSERT ends the test here if the response is empty, so the dereferences below are not
    // reached.
    ASSERT_TRUE(done.response);
    EXPECT_EQ(done.response->value, "secret-token");
    EXPECT_EQ(done.toJson()["value"], "token_is_redacted_when_sent_to_app");
}

TEST(SSOSession, ReadsAndWritesItsThreeKeys)
{
    const SSOSession session = SSOSession::fromJSON(
        parse(R"({"redirectUri": "https://sso.example/start", "type": "saml", "ssoSessionId": "abc", "x": 1})"));
    // Keys are written in a fixed order, whatever the input order was, and the unknown "x" is
    // dropped.
    EXPECT_EQ(
        session.toJson().dump(), R"({"ssoSessionId":"abc","type":"saml","redirectUri":"https://sso.example/start"})");
    EXPECT_EQ(SSOSession::fromJSON(session.toJson()), session);
    // None of the three keys may be null. Each is spoiled in turn, and the error has to name that
    // one.
    for (const char *key : {"ssoSessionId", "type", "redirectUri"}) {
        try {
            SSOSession::fromJSON(with(session.toJson(), key, nullptr));
            ADD_FAILURE() << key;
        } catch (const RecordDecodingError &error) {
            EXPECT_EQ(error.key(), key);
        }
    }
}

TEST(RecordDecodingError, IsNoneOfTheFourErrorTypes)
{
    // These checks run at compile time. A handler for one of the four other types will not catch a
    // decoding error, so callers have to handle it separately.
    static_assert(std::is_base_of_v<DecodingError, RecordDecodingError>);
    static_assert(!std::is_base_of_v<VeltraneAPIException, RecordDecodingError>);
    static_assert(!std::is_base_of_v<VeltraneSDKException, RecordDecodingError>);
    static_assert(!std::is_base_of_v<VeltraneServiceError, RecordDecodingError>);
    static_assert(!std::is_base_of_v<GeneralError, RecordDecodingError>);
    const RecordDecodingError error("location.lat", "expected a number");
    EXPECT_STREQ(error.what(), R"(Cannot decode "location.lat": expected a number)");
    // nestedIn puts an outer key in front. A dot joins a name ("list[2]" and "location.lat"), an
    // index is attached without one ("list" and "[0]" give "list[0]"), and an empty inner key
    // leaves just the outer one.
    EXPECT_EQ(error.nestedIn("list[2]").key(), "list[2].location.lat");
    EXPECT_EQ(RecordDecodingError("[0]", "x").nestedIn("list").key(), "list[0]");
    EXPECT_EQ(RecordDecodingError("", "expected an object").nestedIn("service").key(), "service");
}

} // namespace
