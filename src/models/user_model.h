#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// The signed-in user. The received object is kept and is the record's JSON form.
class VeltraneUser {
public:
    // Throws RecordDecodingError when a required key is missing or has the wrong type.
    explicit VeltraneUser(const nlohmann::ordered_json &json);

    const nlohmann::ordered_json &toJson() const { return rawData; }

    bool operator==(const VeltraneUser &) const = default;

    QString id;
    QString name;
    QString email;
    // The subscription plan as the platform names it.
    QString plan;
    QString cancels;
    nlohmann::ordered_json rawData;
};
