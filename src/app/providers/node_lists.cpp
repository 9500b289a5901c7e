/*
 * Fetches the three node lists from the daemon and derives from them the merged node list and the
 * node, country and continent choices of each role. Data goes one way: fetch() stores the raw
 * lists, rebuildFromLists() derives the rest, and only then does changed() go out, so a slot reads
 * lists and pools of the same load. nodeByAddress() searches the merged list and asks the daemon
 * nothing.
 */
#include "app/providers/node_lists.h"

#include "app/rpc_client/rpc_client.h"
#include "shared/process_scope.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace {

// The distinct values of `field` among `nodes`, in order of first appearance.
QStringList distinct(const QList<VeltraneNode> &nodes, QString VeltraneNode::*field)
{
    // The set only answers whether a value was seen; the list keeps the order. Countries DE, FR,
    // DE give DE, FR.
    QStringList values;
    QSet<QString> seen;
    for (const VeltraneNode &node : nodes) {
        if (!seen.contains(node.*field)) {
            seen.insert(node.*field);
            values.append(node.*field);
        }
    }
    return values;
}

// Equal lists of equal nodes, everything the daemon sent about each node counted.
bool sameNodes(const std::array<QList<VeltraneNode>, 3> &a, const std::array<QList<VeltraneNode>, 3> &b)
{
    const auto sameNode = [](const VeltraneNode &x, const VeltraneNode &y) { return x.sameObject(y); };
    // With both ends given, std::equal compares lengths too, so a longer list differs from its own
    // beginning. Order counts: the same nodes in another order are a change.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [&](const auto &x, const auto &y) { return std::equal(x.begin(), x.end(), y.begin(), y.end(), sameNode); });
}

} // namespace

NodeLists &NodeLists::instance()
{
    return ProcessScope::current().object<NodeLists>([] { return new NodeLists; });
}

QCoro::Task<> NodeLists::fetch()
{
    auto &rpc = RPCClient::instance();
    // All three requests are made before the first is awaited, so their waiting times overlap
    // instead of adding up.
    auto puRequest = rpc.getListVnodes();
    auto masterRequest = rpc.getListMaster();
    auto zurazavuRequest = rpc.getListHolo();
    // The answers gather in a local array, so an error from a later request leaves the held lists
    // untouched.
    std::array<QList<VeltraneNode>, 3> lists;
    lists[0] = co_await std::move(puRequest);
    lists[1] = co_await std::move(masterRequest);
    lists[2] = co_await std::move(zurazavuRequest);
    // A periodic refresh mostly brings the same lists back; what was drawn from them still holds.
    if (sameNodes(lists, m_lists))
        co_return;
    m_lists = std::move(lists);
    rebuildFromLists();
    emit changed();
}

void NodeLists::rebuildFromLists()
{
    const VeltraneNodePool pool = VeltraneNodePool::getPoolFromRPC(m_lists);
    m_allNodes.clear();
    QSet<QString> addresses;
    for (const QList<VeltraneNode> *list : {&pool.vnodes, &pool.masters, &pool.holos}) {
        for (const VeltraneNode &node : *list) {
            // A node in both the first and the second list keeps the first list's record, which
            // nodeByAddress() then finds.
            if (!addresses.contains(node.address)) {
                addresses.insert(node.address);
                m_allNodes.append(node);
            }
        }
    }
    for (NodeRole role : kNodeRoles) {
        const QList<VeltraneNode> &candidates = pool.candidates(role);
        // Candidates are stored as the pool gives them, without the check for repeated addresses
        // made above.
        m_nodePool[role] = candidates;
        m_countryPool[role] = distinct(candidates, &VeltraneNode::country);
        m_continentPool[role] = distinct(candidates, &VeltraneNode::continent);
    }
}

VeltraneNode NodeLists::nodeByAddress(const QString &address) const
{
    for (const VeltraneNode &node : m_allNodes) {
        if (node.address == address)
            return node;
    }
    VeltraneNode unknown = VeltraneNode::emptyNode();
    unknown.address = address;
    return unknown;
}
