/*
 * Converts the daemon engine's log level, configuration and connection settings to and from JSON.
 * The configuration rejects an unknown log level, while the connection settings turn any
 * unexpected flag value into false.
 */
#include "models/sdk_config_model.h"

#include "models/base_model.h"

using Json = nlohmann::ordered_json;

namespace {

constexpr std::string_view logLevelName(SDKLogLevel member)
{
    switch (member) {
    case SDKLogLevel::Data:
        return "Data";
    case SDKLogLevel::Trace:
        return "Trace";
    case SDKLogLevel::Debug:
        return "Debug";
    case SDKLogLevel::Info:
        return "Info";
    case SDKLogLevel::Warning:
        return "Warning";
    case SDKLogLevel::Error:
        return "Error";
    case SDKLogLevel::None:
        return "None";
    }
    return {};
}

} // namespace

std::string_view toString(SDKLogLevel level)
{
    return enumName(logLevelName(level));
}

template <> std::optional<SDKLogLevel> fromString<SDKLogLevel>(std::string_view name)
{
    return enumFromName<SDKLogLevel>(logLevelName, name);
}

SDKConfig SDKConfig::fromJson(const Json &json)
{
    const JsonObjectReader object(json);
    SDKConfig config;
    config.logLevel = object.member<SDKLogLevel>("logLevel");
    // Missing and null both leave the port unset, matching the null that toJson writes. The number
    // is not checked against the range of valid ports here.
    config.sdkNodePort = object.optionalInteger<int>("sdkNodePort");
    return config;
}

Json SDKConfig::toJson() const
{
    Json json = Json::object();
    json["logLevel"] = toString(logLevel);
    json["sdkNodePort"] = sdkNodePort ? Json(*sdkNodePort) : Json(nullptr);
    return json;
}

VeltraneSDKConnSettings::VeltraneSDKConnSettings(const Json &json)
{
    const JsonObjectReader object(json);
    const auto isTrue = [&](std::string_view key) {
        const Json *value = object.find(key);
        // Compares JSON values rather than converting them: values of different types are unequal,
        // so `1` and `"true"` both read as off without an exception.
        return value && *value == true;
    };
    // Both flags are assigned on each decode, so a missing key means off.
    autoReconnect = isTrue("autoReconnect");
    killSwitch = isTrue("killSwitch");
}

Json VeltraneSDKConnSettings::toJson() const
{
    Json json = Json::object();
    json["autoReconnect"] = autoReconnect;
    json["killSwitch"] = killSwitch;
    return json;
}
