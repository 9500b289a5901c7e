#pragma once

#include "models/node_model.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The user's choice for one hop; with nothing set the daemon chooses ("Automatic").
struct VeltraneNodeConstraint {
    VeltraneNodeConstraint() = default;
    // Each key may be missing or null; a present value must be text.
    explicit VeltraneNodeConstraint(const nlohmann::ordered_json &json);

    // Always the three keys "country", "ip", "continent", absent values as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const VeltraneNodeConstraint &) const = default;

    std::optional<QString> country;
    std::optional<QString> ip;
    std::optional<QString> continent;
};

// One node constraint per hop, by route slot.
struct VeltraneRouteConstraint {
    // Five Automatic hops.
    VeltraneRouteConstraint() = default;
    // All five slots are required and must hold objects.
    explicit VeltraneRouteConstraint(const nlohmann::ordered_json &json);

    nlohmann::ordered_json toJson() const;
    QString toString() const;
    VeltraneRouteConstraint clone() const;

    // True when two hops are pinned to the same node address; equal countries or continents never count.
    bool hasDuplicatedNodes() const;

    VeltraneNodeConstraint &slot(NodeRole role);
    const VeltraneNodeConstraint &slot(NodeRole role) const;

    bool operator==(const VeltraneRouteConstraint &) const = default;

    VeltraneNodeConstraint pu1;
    VeltraneNodeConstraint pu2;
    VeltraneNodeConstraint ps1;
    VeltraneNodeConstraint ps2;
    VeltraneNodeConstraint pr;
};
