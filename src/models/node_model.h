#pragma once

#include "models/base_model.h"
#include "shared/utils.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

// The kind of node list asked of the daemon.
enum class VeltraneNodeCompat { pu, master, zurazavu };

std::string_view toString(VeltraneNodeCompat compat);
template <> std::optional<VeltraneNodeCompat> fromString<VeltraneNodeCompat>(std::string_view name);

// The five hops of a route, in route order; iteration over roles follows this order.
enum class NodeRole { pu1, pu2, slave, master, holo };

std::string_view toString(NodeRole role);
template <> std::optional<NodeRole> fromString<NodeRole>(std::string_view name);

inline constexpr std::array<NodeRole, 5> kNodeRoles {
    NodeRole::pu1, NodeRole::pu2, NodeRole::slave, NodeRole::master, NodeRole::holo};

// Where a role lives. The Slave sits in slot "ps2" and the Master in "ps1": every move from a role to
// a route constraint slot or a route field goes through this one table.
struct NodeRoleInfo {
    std::string_view slot;
    VeltraneNodeCompat candidates;
    // Translation key of the role's label on the map.
    std::string_view labelKey;
};

const NodeRoleInfo &nodeRoleInfo(NodeRole role);

// One node of the operator's network. The received object is kept, as its compact text, and written
// back unchanged.
class VeltraneNode {
public:
    // Throws RecordDecodingError when a required key is missing or has the wrong type.
    explicit VeltraneNode(const nlohmann::ordered_json &json);
    // The same from `json`, a part of `checked`'s value, whose nesting is not walked again.
    VeltraneNode(const nlohmann::ordered_json &json, const NestingChecked &checked);

    // Stands in for a node that none of the fetched lists holds.
    static VeltraneNode emptyNode();

    nlohmann::ordered_json toJson() const;
    QString toString() const;
    // The same object was received for both nodes, keys the client does not read included.
    bool sameObject(const VeltraneNode &other) const { return m_text == other.m_text; }

    // Nodes are the same node when they have the same address; nothing else counts.
    bool operator==(const VeltraneNode &other) const { return address == other.address; }

    QString id;
    bool masterCompatible = false;
    bool active = false;
    QString country = QStringLiteral("unknown");
    QString continent = QStringLiteral("unknown");
    QString address;
    double lat = 0;
    double lng = 0;

private:
    VeltraneNode(const nlohmann::ordered_json &json, bool nestingChecked);
    VeltraneNode();

    // A few hundred bytes, where the object itself takes several allocations per key; shared, so that
    // a copy of a node only counts a reference.
    QByteArray m_text;
};

inline std::size_t qHash(const VeltraneNode &node, std::size_t seed = 0)
{
    return qHash(node.address, seed);
}

template <> struct std::hash<VeltraneNode> {
    std::size_t operator()(const VeltraneNode &node) const { return qHash(node.address); }
};

// The three node lists of one fetch.
struct VeltraneNodePool {
    // `lists` holds the lists of kind pu, master and zurazavu, in that order.
    static VeltraneNodePool getPoolFromRPC(const std::array<QList<VeltraneNode>, 3> &lists);

    // The candidate nodes of `role`.
    const QList<VeltraneNode> &candidates(NodeRole role) const;

    QList<VeltraneNode> vnodes;
    QList<VeltraneNode> masters;
    QList<VeltraneNode> holos;
};
