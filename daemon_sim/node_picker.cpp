/*
 * Picks a random route hop by hop, the most narrowly constrained hops first, and leaves out
 * addresses already used. There is no backtracking: a hop without candidates fails the whole pick.
 */
#include "node_picker.h"

#include "sim_failure.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>

namespace {

// Lower ranks are served first: the narrower the choice, the earlier.
int rank(const VeltraneNodeConstraint &choice)
{
    // An address outranks a country even when both are set, since the first match decides.
    return choice.ip ? 0 : choice.country ? 1 : choice.continent ? 2 : 3;
}

// Conditions add up: a choice with both an address and a country needs a node that matches both.
// An unset field matches any node.
bool fits(const ScenarioNode &entry, VeltraneNodeCompat kind, const VeltraneNodeConstraint &choice)
{
    const VeltraneNode &node = entry.node;
    return node.active && std::find(entry.kinds.begin(), entry.kinds.end(), kind) != entry.kinds.end()
        && (!choice.ip || node.address == *choice.ip) && (!choice.country || node.country == *choice.country)
        && (!choice.continent || node.continent == *choice.continent);
}

QString hopName(NodeRole role)
{
    const std::string_view slot = nodeRoleInfo(role).slot;
    return QString::fromLatin1(slot.data(), qsizetype(slot.size()));
}

} // namespace

// Keeps a reference, so the vector must outlive the picker.
NodePicker::NodePicker(const std::vector<ScenarioNode> &nodes)
    : m_nodes(nodes)
{
}

VeltraneRoute NodePicker::pick(const VeltraneRouteConstraint &constraint) const
{
    std::vector<NodeRole> order(kNodeRoles.begin(), kNodeRoles.end());
    // The sort is stable, so hops of equal rank keep their order from kNodeRoles. If one hop is
    // pinned to node A and another is automatic, the pinned one takes A before the random choice
    // could.
    std::stable_sort(order.begin(), order.end(),
        [&](NodeRole a, NodeRole b) { return rank(constraint.slot(a)) < rank(constraint.slot(b)); });

    VeltraneRoute route;
    QSet<QString> used;
    for (const NodeRole role : order) {
        std::vector<const VeltraneNode *> candidates;
        for (const ScenarioNode &entry : m_nodes) {
            if (!used.contains(entry.node.address) && fits(entry, nodeRoleInfo(role).candidates, constraint.slot(role)))
                candidates.push_back(&entry.node);
        }
        // Two hops pinned to the same address end here, because the first has used it up.
        if (candidates.empty())
            throw SimFailure::platform(VeltraneAPIError::ERR_NOT_ENOUGH_NODES,
                QStringLiteral("No node is left for the %1 hop").arg(hopName(role)));
        // bounded(n) yields 0 to n - 1, which needs the check for an empty list above.
        const VeltraneNode *node = candidates[QRandomGenerator::global()->bounded(int(candidates.size()))];
        used.insert(node->address);
        route.address(role) = node->address;
    }
    return route;
}
