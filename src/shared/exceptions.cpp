/*
 * Turns JSON error data into typed exceptions and converts error codes to and from their text or
 * number. The constructors that take JSON first pass it through errorData, then read text fields
 * with optionalText, put defaults where a field is missing, and finish by composing the text that
 * what() returns. A text field holding another type leaves the constructor as a DecodingError, so
 * code that builds one of these exceptions must expect that one instead. The other constructors
 * take ready values and check nothing.
 */
#include "shared/exceptions.h"

#include <QStringList>

#include <utility>

namespace {

// Backs both toString and fromString, so a new member needs its name in one place. The returned
// views point at string literals and stay valid for the whole run.
constexpr std::string_view apiErrorName(VeltraneAPIError member)
{
    switch (member) {
    case VeltraneAPIError::ERR_UNKNOWN:
        return "ERR_UNKNOWN";
    case VeltraneAPIError::ERR_VALIDATION:
        return "ERR_VALIDATION";
    case VeltraneAPIError::ERR_EDIT_FORBIDDEN_FIELD:
        return "ERR_EDIT_FORBIDDEN_FIELD";
    case VeltraneAPIError::ERR_USER_NOT_PERMITTED:
        return "ERR_USER_NOT_PERMITTED";
    case VeltraneAPIError::ERR_AUTH_REQUIRED:
        return "ERR_AUTH_REQUIRED";
    case VeltraneAPIError::ERR_MFA_INVALID:
        return "ERR_MFA_INVALID";
    case VeltraneAPIError::ERR_MFA_EXPIRED:
        return "ERR_MFA_EXPIRED";
    case VeltraneAPIError::ERR_NODE_NOT_FOUND:
        return "ERR_NODE_NOT_FOUND";
    case VeltraneAPIError::ERR_USER_NOT_FOUND:
        return "ERR_USER_NOT_FOUND";
    case VeltraneAPIError::ERR_USER_ALREADY_EXIST:
        return "ERR_USER_ALREADY_EXIST";
    case VeltraneAPIError::ERR_USER_NOT_VERIFIED:
        return "ERR_USER_NOT_VERIFIED";
    case VeltraneAPIError::ERR_USER_EMAIL_PASSWORD_INCORRECT:
        return "ERR_USER_EMAIL_PASSWORD_INCORRECT";
    case VeltraneAPIError::ERR_USER_NOT_ACCEPTED_TERMS:
        return "ERR_USER_NOT_ACCEPTED_TERMS";
    case VeltraneAPIError::ERR_NETWORK:
        return "ERR_NETWORK";
    case VeltraneAPIError::ERR_NOT_ENOUGH_NODES:
        return "ERR_NOT_ENOUGH_NODES";
    case VeltraneAPIError::ERR_SSO_NOT_CONFIGURED:
        return "ERR_SSO_NOT_CONFIGURED";
    case VeltraneAPIError::ERR_SSO_SESSION_INVALID:
        return "ERR_SSO_SESSION_INVALID";
    }
    return {};
}

// The integers have gaps, such as 1000, 1010 and 1020, so lookups scan the rows instead of
// indexing by code.
struct SDKErrorName {
    VeltraneSDKError code;
    std::string_view name;
};

// The size has to match the rows: too small does not compile, and too large adds rows with code 0
// and an empty name. A member without a row makes toString throw and sdkErrorFromCode return
// nothing.
constexpr std::array<SDKErrorName, 14> kSDKErrorNames {{
    {VeltraneSDKError::no_error, "no_error"},
    {VeltraneSDKError::system_error, "system_error"},
    {VeltraneSDKError::internal_error, "internal_error"},
    {VeltraneSDKError::os_error, "os_error"},
    {VeltraneSDKError::os_permission_error, "os_permission_error"},
    {VeltraneSDKError::io_error, "io_error"},
    {VeltraneSDKError::tcp_error, "tcp_error"},
    {VeltraneSDKError::protocol_error, "protocol_error"},
    {VeltraneSDKError::bad_response, "bad_response"},
    {VeltraneSDKError::no_response, "no_response"},
    {VeltraneSDKError::platform_error, "platform_error"},
    {VeltraneSDKError::platform_internal_error, "platform_internal_error"},
    {VeltraneSDKError::permission_error, "permission_error"},
    {VeltraneSDKError::platform_responded_error, "platform_responded_error"},
}};

QString name(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Error data is an object, or null for "no data".
const nlohmann::ordered_json &errorData(const nlohmann::ordered_json &data)
{
    // Static because a reference to it is returned: a local object would be gone before the caller
    // reads it. In the other case the result refers to the caller's own data, which must outlive
    // it.
    static const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
    if (data.is_null())
        return empty;
    if (!data.is_object())
        throw DecodingError(QStringLiteral("error data is not an object"));
    return data;
}

// The text under `key`; nothing when absent or null, a DecodingError for any other type.
std::optional<QString> optionalText(const nlohmann::ordered_json &data, const char *key)
{
    const auto found = data.find(key);
    if (found == data.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw DecodingError(QStringLiteral("error data key %1 is not text").arg(QLatin1String(key)));
    return QString::fromStdString(found->get_ref<const std::string &>());
}

// Joins the pairs in the given order: code io_error and message lost give {code: io_error,
// message: lost}. Values are neither quoted nor escaped, so the text is for reading, not for
// parsing.
QString mapText(std::initializer_list<std::pair<const char *, QString>> pairs)
{
    QStringList parts;
    for (const auto &[key, value] : pairs)
        parts << QLatin1String(key) + QStringLiteral(": ") + value;
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace

std::string_view toString(VeltraneAPIError code)
{
    return enumName(apiErrorName(code));
}

template <> std::optional<VeltraneAPIError> fromString<VeltraneAPIError>(std::string_view text)
{
    return enumFromName<VeltraneAPIError>(apiErrorName, text);
}

std::string_view toString(VeltraneSDKError code)
{
    for (const auto &entry : kSDKErrorNames) {
        if (entry.code == code)
            return entry.name;
    }
    // An integer cast to the enumeration without a matching row ends here.
    throw std::out_of_range("engine error code without a name");
}

// Takes a double because a JSON number may be written either way. The codes convert to double
// exactly, so 1021.0 finds os_permission_error, while 1021.5 and 1022 find nothing.
std::optional<VeltraneSDKError> sdkErrorFromCode(double code)
{
    for (const auto &entry : kSDKErrorNames) {
        if (static_cast<double>(entry.code) == code)
            return entry.code;
    }
    return std::nullopt;
}

VeltraneAPIException::VeltraneAPIException(const nlohmann::ordered_json &data, CodeText describe)
    : VeltraneAPIException(VeltraneAPIError::ERR_UNKNOWN, QString())
{
    const auto &object = errorData(data);
    // The second key is consulted when platform_code is absent or null, not when its text is
    // unknown: platform_code "X" beside code "ERR_NETWORK" still gives ERR_UNKNOWN.
    auto rawCode = optionalText(object, "platform_code");
    if (!rawCode)
        rawCode = optionalText(object, "code");
    m_code = fromString<VeltraneAPIError>(rawCode.value_or(QString()).toStdString())
                 .value_or(VeltraneAPIError::ERR_UNKNOWN);
    const auto message = optionalText(object, "message");
    // An empty message counts as missing here. The fallback needs m_code, so the code has to be
    // settled first.
    if (message && !message->isEmpty())
        m_message = *message;
    else
        m_message = describe ? describe(m_code) : name(toString(m_code));
    // Replaces the text the delegated constructor composed from ERR_UNKNOWN and no message;
    // without this what() would keep showing that.
    setText(mapText({{"platform_code", name(toString(m_code))}, {"message", m_message}}));
}

VeltraneAPIException::VeltraneAPIException(VeltraneAPIError code, QString message)
    : m_code(code)
    , m_message(std::move(message))
{
    // Reads the members, not the parameter, which has been moved from by now.
    setText(mapText({{"platform_code", name(toString(m_code))}, {"message", m_message}}));
}

nlohmann::ordered_json VeltraneAPIException::toJson() const
{
    return {{"platform_code", toString(m_code)}, {"message", m_message.toStdString()}};
}

VeltraneSDKException::VeltraneSDKException(const nlohmann::ordered_json &data)
    : VeltraneSDKException(VeltraneSDKError::no_error, {})
{
    const auto &object = errorData(data);
    // The comparison is numeric: 1000.0 names system_error, the text "1000" names nothing.
    const auto code = object.find("code");
    // A missing or non-numeric code keeps the no_error set by the delegated constructor, and a
    // number without a row, such as 1234, becomes no_error too.
    if (code != object.end() && code->is_number())
        m_code = sdkErrorFromCode(code->get<double>()).value_or(VeltraneSDKError::no_error);
    // Must follow the code lookup, since the default message is the name of the code just found.
    // Unlike in VeltraneAPIException, an empty message is kept.
    m_message = optionalText(object, "message").value_or(name(toString(m_code)));
    setText(mapText({{"code", name(toString(m_code))}, {"message", m_message}}));
}

VeltraneSDKException::VeltraneSDKException(VeltraneSDKError code, QString message)
    : m_code(code)
    , m_message(std::move(message))
{
    setText(mapText({{"code", name(toString(m_code))}, {"message", m_message}}));
}

nlohmann::ordered_json VeltraneSDKException::toJson() const
{
    return {{"code", toString(m_code)}, {"message", m_message.toStdString()}};
}

VeltraneServiceError::VeltraneServiceError(const nlohmann::ordered_json &data)
{
    // Null data becomes an empty object here, so both lookups below miss and take their defaults.
    const auto &object = errorData(data);
    m_error = optionalText(object, "error").value_or(QStringLiteral("Unknown error"));
    m_stack = optionalText(object, "stack").value_or(QStringLiteral("Unknown stack trace"));
    setText(mapText({{"error", m_error}, {"stack", m_stack}}));
}

GeneralError::GeneralError(QString message)
    : m_message(std::move(message))
{
    setText(m_message);
}
