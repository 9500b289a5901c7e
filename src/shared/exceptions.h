#pragma once

#include "shared/utils.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <exception>
#include <string>
#include <string_view>

// Error codes of the operator's platform; the wire value is the member name.
enum class VeltraneAPIError {
    ERR_UNKNOWN,
    ERR_VALIDATION,
    ERR_EDIT_FORBIDDEN_FIELD,
    ERR_USER_NOT_PERMITTED,
    ERR_AUTH_REQUIRED,
    ERR_MFA_INVALID,
    ERR_MFA_EXPIRED,
    ERR_NODE_NOT_FOUND,
    ERR_USER_NOT_FOUND,
    ERR_USER_ALREADY_EXIST,
    ERR_USER_NOT_VERIFIED,
    ERR_USER_EMAIL_PASSWORD_INCORRECT,
    ERR_USER_NOT_ACCEPTED_TERMS,
    ERR_NETWORK,
    ERR_NOT_ENOUGH_NODES,
    ERR_SSO_NOT_CONFIGURED,
    ERR_SSO_SESSION_INVALID,
};

// Error codes of the daemon's engine; the wire value is the integer.
enum class VeltraneSDKError : int {
    no_error = 0,
    system_error = 1000,
    internal_error = 1010,
    os_error = 1020,
    os_permission_error = 1021,
    io_error = 1030,
    tcp_error = 1031,
    protocol_error = 2000,
    bad_response = 2010,
    no_response = 2020,
    platform_error = 3000,
    platform_internal_error = 3010,
    permission_error = 3020,
    platform_responded_error = 3030,
};

std::string_view toString(VeltraneAPIError code);
template <> std::optional<VeltraneAPIError> fromString<VeltraneAPIError>(std::string_view name);
std::string_view toString(VeltraneSDKError code);
// The member whose integer equals `code`, or nothing.
std::optional<VeltraneSDKError> sdkErrorFromCode(double code);

// Base of the errors in this file: what() is the error's text form.
class VeltraneError : public std::exception {
public:
    const char *what() const noexcept override { return m_what.c_str(); }

protected:
    void setText(const QString &text) { m_what = text.toStdString(); }

private:
    std::string m_what;
};

// A failure reported by the operator's platform.
class VeltraneAPIException : public VeltraneError {
public:
    // The text for a platform error code that comes without a message of its own.
    using CodeText = QString (*)(VeltraneAPIError code);

    // From error data; a missing or empty message becomes `describe(code)`, or the code's name.
    // Throws DecodingError when the data is neither an object nor null.
    explicit VeltraneAPIException(const nlohmann::ordered_json &data, CodeText describe = nullptr);
    VeltraneAPIException(VeltraneAPIError code, QString message);

    VeltraneAPIError code() const { return m_code; }
    const QString &message() const { return m_message; }
    nlohmann::ordered_json toJson() const;

private:
    VeltraneAPIError m_code;
    QString m_message;
};

// A failure reported by the daemon's engine.
class VeltraneSDKException : public VeltraneError {
public:
    explicit VeltraneSDKException(const nlohmann::ordered_json &data);
    VeltraneSDKException(VeltraneSDKError code, QString message);

    VeltraneSDKError code() const { return m_code; }
    const QString &message() const { return m_message; }
    nlohmann::ordered_json toJson() const;

private:
    VeltraneSDKError m_code;
    QString m_message;
};

// Any other failure inside the daemon.
class VeltraneServiceError : public VeltraneError {
public:
    // Null data gives both defaults.
    explicit VeltraneServiceError(const nlohmann::ordered_json &data = nullptr);

    const QString &error() const { return m_error; }
    const QString &stack() const { return m_stack; }

private:
    QString m_error;
    QString m_stack;
};

// A state the client itself cannot handle.
class GeneralError : public VeltraneError {
public:
    explicit GeneralError(QString message);

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Daemon data that does not have the shape its reader requires.
class DecodingError : public VeltraneError {
public:
    explicit DecodingError(const QString &reason) { setText(reason); }
};
