/*
 * Turns the provider's nodes into map nodes, labelled by the role their address has, and hands
 * them to VTMap only when something visible has changed. The last list handed over is kept in
 * m_nodes for that comparison. Taps on the map are only logged.
 */
#include "app/screens/main_page/umbral_access/umb_access_map.h"

#include "app/providers/umbral_access_provider.h"
#include "runtime/log_desktop.h"

#include <QVBoxLayout>

namespace {

// The role names on the map are the same in every language.
QString roleLabel(NodeRole role)
{
    switch (role) {
    case NodeRole::pu1:
        return QStringLiteral("Pu1");
    case NodeRole::pu2:
        return QStringLiteral("Pu2");
    case NodeRole::slave:
        return QStringLiteral("Slave");
    case NodeRole::master:
        return QStringLiteral("Master");
    case NodeRole::holo:
        break;
    }
    return QStringLiteral("Zurazavu");
}

// Equal as the map shows them: MapNode's own equality looks at the place only.
bool sameAsShown(const QList<MapNode> &a, const QList<MapNode> &b)
{
    // Giving both ends makes lists of different length unequal instead of reading past the shorter
    // one. The order counts too: the same nodes in another order are a change.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const MapNode &x, const MapNode &y) { return x == y && x.label == y.label && x.id == y.id; });
}

} // namespace

UmbAccessMap::UmbAccessMap(QWidget *parent)
    : QWidget(parent)
    , m_map(new VTMap)
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_map);
    m_map->setOnNodeTap([](const QString &id) { logger().debug(QStringLiteral("Tapped node ") + id); });
    m_map->setOnGroupTap([](const QStringList &ids) {
        logger().debug(QStringLiteral("Tapped nodes ") + ids.join(QStringLiteral(", ")));
    });
    refresh();
}

void UmbAccessMap::refresh()
{
    const auto &access = UmbralAccessProvider::instance();
    const QHash<QString, NodeRole> roles = access.nodeRoles();
    QList<MapNode> nodes;
    nodes.reserve(access.allNodes().size());
    for (const VeltraneNode &node : access.allNodes()) {
        const auto role = roles.constFind(node.address);
        // A node whose address has no role gets an empty label but is still drawn.
        nodes.append({node.lat, node.lng, role == roles.cend() ? QString() : roleLabel(*role), node.id});
    }
    if (sameAsShown(nodes, m_nodes))
        return;
    // The copy has to be taken before the list is moved into the map.
    m_nodes = nodes;
    m_map->setNodes(std::move(nodes));
}
