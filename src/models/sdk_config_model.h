#pragma once

#include "shared/utils.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

// The daemon engine's log levels.
enum class SDKLogLevel { Data, Trace, Debug, Info, Warning, Error, None };

std::string_view toString(SDKLogLevel level);
template <> std::optional<SDKLogLevel> fromString<SDKLogLevel>(std::string_view name);

// The daemon engine's configuration.
struct SDKConfig {
    // Throws RecordDecodingError when "logLevel" names no member or "sdkNodePort" is not an integer.
    static SDKConfig fromJson(const nlohmann::ordered_json &json);

    nlohmann::ordered_json toJson() const;
    SDKConfig clone() const { return *this; }

    bool operator==(const SDKConfig &) const = default;

    SDKLogLevel logLevel = SDKLogLevel::Info;
    // The connection port; none lets the daemon choose.
    std::optional<int> sdkNodePort;
};

// How routes behave when their connection is lost.
struct VeltraneSDKConnSettings {
    VeltraneSDKConnSettings() = default;
    VeltraneSDKConnSettings(bool reconnect, bool killSwitchOn)
        : autoReconnect(reconnect)
        , killSwitch(killSwitchOn)
    {
    }
    // A flag is on only when its value is the JSON literal true; only a non-object fails.
    explicit VeltraneSDKConnSettings(const nlohmann::ordered_json &json);

    nlohmann::ordered_json toJson() const;

    bool operator==(const VeltraneSDKConnSettings &) const = default;

    bool autoReconnect = false;
    bool killSwitch = false;
};
