#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

// The answer to a single sign-on start.
struct SSOSession {
    // Throws RecordDecodingError unless all three keys hold text.
    static SSOSession fromJSON(const nlohmann::ordered_json &json);

    nlohmann::ordered_json toJson() const;

    bool operator==(const SSOSession &) const = default;

    QString ssoSessionId;
    QString type;
    QString redirectUri;
};

// The answer to a sign-in: a token when the sign-in is complete, or a pending second-factor challenge.
class PlatformSigninResponse {
public:
    // Throws GeneralError "Invalid signin response JSON: ..." when the object carries neither a token
    // nor a challenge, and RecordDecodingError when a value read has the wrong type.
    explicit PlatformSigninResponse(const nlohmann::ordered_json &json);

    // The token never leaves the client: "value" holds a fixed placeholder when a token is present.
    nlohmann::ordered_json toJson() const;

    bool operator==(const PlatformSigninResponse &) const = default;

    // The sign-in token.
    std::optional<QString> value;
    std::optional<QString> mfaId;
    QStringList mfaTypes;
};

// The answer to a single sign-on poll: no sign-in response while the sign-on is unfinished.
struct SSOGetTokenResponse {
    explicit SSOGetTokenResponse(const nlohmann::ordered_json &json);

    // The sign-in response's form, or an empty object.
    nlohmann::ordered_json toJson() const;

    bool operator==(const SSOGetTokenResponse &) const = default;

    std::optional<PlatformSigninResponse> response;
};
