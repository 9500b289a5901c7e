#pragma once

#include "scenario.h"

#include "models/route_constraint_model.h"
#include "models/route_model.h"

#include <vector>

// Chooses five distinct active nodes that honour a route constraint. Hops pinned to an address are
// served first, then country and continent choices, so automatic hops never take a node a choice needs.
class NodePicker {
public:
    explicit NodePicker(const std::vector<ScenarioNode> &nodes);

    // A privacy route whose five node addresses are set; throws the platform failure ERR_NOT_ENOUGH_NODES
    // when some hop has no node left.
    VeltraneRoute pick(const VeltraneRouteConstraint &constraint) const;

private:
    const std::vector<ScenarioNode> &m_nodes;
};
