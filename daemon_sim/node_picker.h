#pragma once

#include "scenario.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The node addresses chosen for the five hops, by route field.
struct RouteNodes {
    std::string pu1;
    std::string pu2;
    std::string ps1; // the Master
    std::string ps2; // the Slave
    std::string pr; // the Zurazavu
};

// Chooses five distinct active nodes that honour a route constraint. Hops pinned to an address are
// served first, then country and continent choices, so automatic hops never take a node a choice needs.
class NodePicker {
public:
    explicit NodePicker(const std::vector<ScenarioNode> &nodes);

    // Throws the platform failure ERR_NOT_ENOUGH_NODES when some hop has no node left, and a generic
    // failure when `constraint` is not a route constraint object.
    RouteNodes pick(const nlohmann::ordered_json &constraint) const;

private:
    const std::vector<ScenarioNode> &m_nodes;
};
