/*
 * Decodes the answers of the sign-in and single sign-on calls and encodes them again without the
 * token. A sign-in answer holds either a token or a second-factor challenge, and a poll answer
 * wraps one only when either is present.
 */
#include "models/sign_in_model.h"

#include "models/base_model.h"
#include "shared/exceptions.h"

using Json = nlohmann::ordered_json;

namespace {

constexpr const char *kRedactedToken = "token_is_redacted_when_sent_to_app";

} // namespace

SSOSession SSOSession::fromJSON(const Json &json)
{
    const JsonObjectReader object(json);
    return SSOSession {object.text("ssoSessionId"), object.text("type"), object.text("redirectUri")};
}

Json SSOSession::toJson() const
{
    Json json = Json::object();
    json["ssoSessionId"] = ssoSessionId.toStdString();
    json["type"] = type.toStdString();
    json["redirectUri"] = redirectUri.toStdString();
    return json;
}

PlatformSigninResponse::PlatformSigninResponse(const Json &json)
{
    const JsonObjectReader object(json);
    // The token takes precedence: when "value" is present, the challenge keys are not read, so
    // mfaId stays unset and mfaTypes empty.
    if (object.find("value")) {
        value = object.text("value");
        return;
    }
    if (!object.find("mfaId")) {
        // Must run before the dump, which recurses once per nested level and could exhaust the
        // stack on deeply nested input.
        requireNestingWithin(json, {});
        // The replace handler substitutes invalid UTF-8; the default strict handler would throw
        // its own exception in place of this GeneralError.
        throw GeneralError(QStringLiteral("Invalid signin response JSON: ")
            + QString::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace)));
    }
    mfaId = object.text("mfaId");
    mfaTypes = object.textList("mfaTypes");
}

Json PlatformSigninResponse::toJson() const
{
    Json json = Json::object();
    // Encoding is one-way for the token: decoding this output would yield the placeholder as the
    // value.
    json["value"] = value ? Json(kRedactedToken) : Json(nullptr);
    json["mfaId"] = optionalTextJson(mfaId);
    Json types = Json::array();
    for (const QString &type : mfaTypes)
        types.push_back(type.toStdString());
    json["mfaTypes"] = std::move(types);
    return json;
}

SSOGetTokenResponse::SSOGetTokenResponse(const Json &json)
{
    const JsonObjectReader object(json);
    // Tests the same two keys as the PlatformSigninResponse constructor, so an unfinished poll
    // such as `{}` leaves the response unset instead of reaching that constructor's GeneralError.
    if (object.find("value") || object.find("mfaId"))
        response = PlatformSigninResponse(json);
}

Json SSOGetTokenResponse::toJson() const
{
    return response ? response->toJson() : Json::object();
}
