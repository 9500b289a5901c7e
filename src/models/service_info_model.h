#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The daemon's description of itself.
struct ServiceInfo {
    ServiceInfo() = default;
    // "preBootError" may be missing or null; "ciCommitSHA" missing or null reads as empty.
    explicit ServiceInfo(const nlohmann::ordered_json &json);

    nlohmann::ordered_json toJson() const;

    bool operator==(const ServiceInfo &) const = default;

    std::optional<QString> preBootError;
    // The daemon's six-character build identifier.
    QString ciCommitSHA;
};

// The daemon's log.
struct ServiceLog {
    ServiceLog() = default;
    // Both keys are required texts.
    explicit ServiceLog(const nlohmann::ordered_json &json);

    nlohmann::ordered_json toJson() const;

    bool operator==(const ServiceLog &) const = default;

    QString content;
    // The platform name the daemon reports.
    QString platform;
};
