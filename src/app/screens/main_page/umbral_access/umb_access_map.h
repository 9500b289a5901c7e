#pragma once

#include "app/components/map/map_node.h"
#include "app/components/map/vt_map.h"

#include <QWidget>

// Every fetched node on the world map, each labelled with the hop it is chosen for or used as.
class UmbAccessMap : public QWidget {
    Q_OBJECT
public:
    explicit UmbAccessMap(QWidget *parent = nullptr);

    VTMap *map() const { return m_map; }
    const QList<MapNode> &nodes() const { return m_nodes; }

    // Gives the map the current nodes and labels; an unchanged set leaves the map alone.
    void refresh();

private:
    VTMap *m_map;
    QList<MapNode> m_nodes;
};
