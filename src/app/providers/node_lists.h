#pragma once

#include "models/node_model.h"
#include "models/route_constraint_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

// The node lists the daemon offers and what each hop may choose from them. Below the modes: the
// personal route and the platform route editor both choose from these lists, and neither owns them.
class NodeLists : public QObject {
    Q_OBJECT
public:
    static NodeLists &instance();

    // Loads the three lists at once; when one fails, nothing changes and its error is thrown.
    // Notifies only when the lists differ from those held.
    QCoro::Task<> fetch();

    // Every fetched node once by address: the pu list, then the master list, then the zurazavu list.
    const QList<VeltraneNode> &allNodes() const { return m_allNodes; }
    QList<VeltraneNode> nodePool(NodeRole role) const { return m_nodePool.value(role); }
    QStringList countryPool(NodeRole role) const { return m_countryPool.value(role); }
    QStringList continentPool(NodeRole role) const { return m_continentPool.value(role); }
    // The first fetched node with `address`; otherwise a node of that address whose country is "unknown".
    VeltraneNode nodeByAddress(const QString &address) const;

signals:
    void changed();

private:
    NodeLists() = default;
    // The node lists and pools drawn from `m_lists`.
    void rebuildFromLists();

    // The pu, master and zurazavu lists of the last load.
    std::array<QList<VeltraneNode>, 3> m_lists;
    QList<VeltraneNode> m_allNodes;
    QMap<NodeRole, QList<VeltraneNode>> m_nodePool;
    QMap<NodeRole, QStringList> m_countryPool;
    QMap<NodeRole, QStringList> m_continentPool;
};
