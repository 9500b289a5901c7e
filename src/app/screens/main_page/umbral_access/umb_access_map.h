#pragma once

#include "app/screens/main_page/umbral_access/map_placeholder.h"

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
