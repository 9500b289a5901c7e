/*
 * Checks how JSON error payloads become typed exceptions and how these turn back into text and
 * JSON. API, SDK and service errors are each built from a JSON value; the API ones also take
 * getHumanReableError, which supplies the message when the payload brings none. Two parameterized
 * suites run tables of payloads through the constructors, and the later tests cover defaults,
 * what() text, toJson() and payloads of the wrong shape.
 */
#include "i18n/human_readable_error.h"
#include "i18n/locale_settings.h"
#include "shared/exceptions.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

TEST(HumanReadableError, TranslatesSixCodesAndNamesTheRest)
{
    const std::pair<VeltraneAPIError, const char16_t *> translated[] = {
        {VeltraneAPIError::ERR_UNKNOWN, u"error.unknown_error_please_try_again"},
        {VeltraneAPIError::ERR_AUTH_REQUIRED, u"error.session_expired_please_login_again"},
        {VeltraneAPIError::ERR_USER_NOT_VERIFIED, u"error.account_have_not_yet_verified_please_check_your_inbox"},
        {VeltraneAPIError::ERR_USER_EMAIL_PASSWORD_INCORRECT, u"error.incorrect_email_or_password"},
        {VeltraneAPIError::ERR_NETWORK, u"error.network_error_please_check_your_internet_connection"},
        {VeltraneAPIError::ERR_NOT_ENOUGH_NODES, u"error.there_are_not_enough_nodes_to_make_a_route"},
    };
    // The expected side goes through translate too, so this loop ties codes to keys and not to the
    // wording of one language.
    for (const auto &[code, key] : translated)
        EXPECT_EQ(getHumanReableError(code), translate(QStringView(key))) << toString(code);

    // A code without a translation comes back as its own member name instead of an empty text.
    EXPECT_EQ(getHumanReableError(VeltraneAPIError::ERR_MFA_INVALID), QStringLiteral("ERR_MFA_INVALID"));
    EXPECT_EQ(
        getHumanReableError(VeltraneAPIError::ERR_SSO_SESSION_INVALID), QStringLiteral("ERR_SSO_SESSION_INVALID"));
}

TEST(HumanReadableError, IsEnglishByDefault)
{
    EXPECT_EQ(
        VeltraneAPIException(Json {{"platform_code", "ERR_NETWORK"}, {"message", ""}}, getHumanReableError).message(),
        QStringLiteral("Network error, please check your internet connection."));
    // ERR_NOPE matches no member, so the code becomes ERR_UNKNOWN and that code's English text
    // stands in for the absent message.
    EXPECT_EQ(VeltraneAPIException(Json {{"platform_code", "ERR_NOPE"}}, getHumanReableError).message(),
        QStringLiteral("Unknown error, please try again."));
    EXPECT_EQ(getHumanReableError(VeltraneAPIError::ERR_USER_EMAIL_PASSWORD_INCORRECT),
        QStringLiteral("Incorrect email or password."));
}

// One payload and what the exception must report for it. The name becomes the last part of the
// test's name, so it must be unique in the table and hold only letters, digits and underscores.
struct APICase {
    const char *name;
    Json data;
    VeltraneAPIError code;
    QString message;
};

class APIExceptionFromData : public testing::TestWithParam<APICase> { };

TEST_P(APIExceptionFromData, ReadsCodeAndMessage)
{
    const VeltraneAPIException error(GetParam().data, getHumanReableError);
    EXPECT_EQ(error.code(), GetParam().code);
    EXPECT_EQ(error.message(), GetParam().message);
}

// Null or empty fields count as absent: an empty message gives way to the readable text, and a
// null platform_code lets code decide. When platform_code is present, code is not consulted, so
// the number 3 there does no harm. An unrecognised code turns into ERR_UNKNOWN but keeps the
// message it came with. A null document is treated like an empty object.
INSTANTIATE_TEST_SUITE_P(Data, APIExceptionFromData,
    testing::Values(
        APICase {"empty_message_is_human_readable", {{"platform_code", "ERR_NETWORK"}, {"message", ""}},
            VeltraneAPIError::ERR_NETWORK, translate(u"error.network_error_please_check_your_internet_connection")},
        APICase {"null_platform_code_falls_back_to_code", {{"platform_code", nullptr}, {"code", "ERR_MFA_INVALID"}},
            VeltraneAPIError::ERR_MFA_INVALID, "ERR_MFA_INVALID"},
        APICase {"platform_code_wins_over_code",
            {{"platform_code", "ERR_VALIDATION"}, {"code", 3}, {"message", "bad input"}},
            VeltraneAPIError::ERR_VALIDATION, "bad input"},
        APICase {"unknown_code_keeps_its_message", {{"platform_code", "ERR_FROM_THE_FUTURE"}, {"message", "later"}},
            VeltraneAPIError::ERR_UNKNOWN, "later"},
        APICase {"unknown_code_without_message", {{"platform_code", "ERR_FROM_THE_FUTURE"}},
            VeltraneAPIError::ERR_UNKNOWN, translate(u"error.unknown_error_please_try_again")},
        APICase {"empty_object", Json::object(), VeltraneAPIError::ERR_UNKNOWN,
            translate(u"error.unknown_error_please_try_again")},
        APICase {
            "no_data", nullptr, VeltraneAPIError::ERR_UNKNOWN, translate(u"error.unknown_error_please_try_again")}),
    [](const auto &row) { return std::string(row.param.name); });

struct SDKCase {
    const char *name;
    Json data;
    VeltraneSDKError code;
    QString message;
};

class SDKExceptionFromData : public testing::TestWithParam<SDKCase> { };

TEST_P(SDKExceptionFromData, ReadsCodeNumericallyAndMessage)
{
    // No function for readable text is passed, so the fallback for the message is the code's
    // member name.
    const VeltraneSDKException error(GetParam().data);
    EXPECT_EQ(error.code(), GetParam().code);
    EXPECT_EQ(error.message(), GetParam().message);
}

// Codes are matched as numbers: 3030.0 equals 3030 and is found, while the text "1000" and the
// unknown 42 both end as no_error. Unlike in the API exception, an empty message is kept as it is;
// only a null or missing one is replaced by the member name.
INSTANTIATE_TEST_SUITE_P(Data, SDKExceptionFromData,
    testing::Values(SDKCase {"code_without_message", {{"code", 1021}}, VeltraneSDKError::os_permission_error,
                        "os_permission_error"},
        SDKCase {"unknown_number", {{"code", 42}, {"message", "odd"}}, VeltraneSDKError::no_error, "odd"},
        SDKCase {"number_as_text_matches_nothing", {{"code", "1000"}}, VeltraneSDKError::no_error, "no_error"},
        SDKCase {"float_of_same_value_matches", {{"code", 3030.0}}, VeltraneSDKError::platform_responded_error,
            "platform_responded_error"},
        SDKCase {"null_message_is_the_name", {{"code", 2020}, {"message", nullptr}}, VeltraneSDKError::no_response,
            "no_response"},
        SDKCase {"empty_message_is_kept", {{"code", 1030}, {"message", ""}}, VeltraneSDKError::io_error, ""}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ServiceError, DefaultsEachMissingField)
{
    const VeltraneServiceError empty(Json::object());
    EXPECT_EQ(empty.error(), QStringLiteral("Unknown error"));
    EXPECT_EQ(empty.stack(), QStringLiteral("Unknown stack trace"));
    const VeltraneServiceError none;
    EXPECT_EQ(none.error(), QStringLiteral("Unknown error"));
    // Each field falls back by itself: the null stack takes its default while the given error is
    // kept.
    const VeltraneServiceError partial(Json {{"error", "disk full"}, {"stack", nullptr}});
    EXPECT_EQ(partial.error(), QStringLiteral("disk full"));
    EXPECT_EQ(partial.stack(), QStringLiteral("Unknown stack trace"));
}

TEST(ErrorText, IsTheMapOfFieldsWithoutQuotes)
{
    EXPECT_STREQ(VeltraneAPIException(VeltraneAPIError::ERR_VALIDATION, "bad input").what(),
        "{platform_code: ERR_VALIDATION, message: bad input}");
    // The number 1000 is shown by its member name, system_error, as the API code is.
    EXPECT_STREQ(
        VeltraneSDKException(Json {{"code", 1000}, {"message", "boom"}}).what(), "{code: system_error, message: boom}");
    EXPECT_STREQ(VeltraneServiceError(Json {{"error", "e"}, {"stack", "s"}}).what(), "{error: e, stack: s}");
    EXPECT_STREQ(GeneralError("RPCClient: jsonResponse is null").what(), "RPCClient: jsonResponse is null");
}

TEST(ErrorJson, WritesCodesByMemberName)
{
    EXPECT_EQ(VeltraneAPIException(VeltraneAPIError::ERR_NETWORK, "down").toJson().dump(),
        R"({"platform_code":"ERR_NETWORK","message":"down"})");
    // The code goes in as the number 1021 and is written as text; the absent message has already
    // been filled with the same name.
    EXPECT_EQ(VeltraneSDKException(Json {{"code", 1021}}).toJson().dump(),
        R"({"code":"os_permission_error","message":"os_permission_error"})");
}

TEST(ErrorData, OfTheWrongShapeIsADecodingError)
{
    // Absent and null fields have defaults, but a message, platform_code or error of another type
    // throws, as does a document that is an array or a plain string.
    EXPECT_THROW(VeltraneAPIException(Json("boom")), DecodingError);
    EXPECT_THROW(VeltraneAPIException(Json {{"platform_code", 13}}), DecodingError);
    EXPECT_THROW(VeltraneSDKException(Json::array()), DecodingError);
    EXPECT_THROW(VeltraneSDKException(Json {{"code", 1000}, {"message", 5}}), DecodingError);
    EXPECT_THROW(VeltraneServiceError(Json {{"error", true}}), DecodingError);
}

TEST(SDKErrorCodes, CarryTheirWireIntegers)
{
    EXPECT_EQ(sdkErrorFromCode(0), VeltraneSDKError::no_error);
    EXPECT_EQ(sdkErrorFromCode(3020), VeltraneSDKError::permission_error);
    // An unknown number gives an empty result, which keeps it apart from 0, a real match for
    // no_error. VeltraneSDKException reports no_error in both cases.
    EXPECT_FALSE(sdkErrorFromCode(1001));
}

} // namespace
