#pragma once

#include <QHashFunctions>
#include <QString>

// One node to show on the world map. Nodes are the same place when their coordinates are equal;
// label and id do not take part.
struct MapNode {
    double lat = 0;
    double lng = 0;
    QString label;
    QString id;

    bool operator==(const MapNode &other) const { return lat == other.lat && lng == other.lng; }
};

inline size_t qHash(const MapNode &node, size_t seed = 0)
{
    return qHashMulti(seed, node.lat, node.lng);
}
