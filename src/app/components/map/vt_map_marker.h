#pragma once

#include "app/components/map/map_attributes.h"
#include "app/components/map/map_markers.h"
#include "app/components/map/map_node.h"
#include "app/components/map/map_point_display.h"

#include <QList>
#include <QStringList>
#include <QTransform>

class QPainter;

// What a tap on the marker layer reached: one node, a group of nodes, or no marker.
struct MarkerTap {
    enum class Kind { none, node, group };
    Kind kind = Kind::none;
    QStringList ids;
};

// The marker layer of the world map: the nodes at their screen positions under the current view,
// grouped where they come close, drawn and hit-tested. Rebuilt at every change of view or nodes.
class VTMapMarker {
public:
    explicit VTMapMarker(MapAttributes attributes);

    const QList<MapNode> &nodes() const { return m_nodes; }
    void setNodes(QList<MapNode> nodes);
    // Recomputes positions and grouping for the view `transform` (map units to screen).
    void rebuild(const QTransform &transform);

    QPointF mapPosition(const LatLong &point) const;
    const MapMarkers &markers() const { return m_markers; }

    // A marker's box and what tapping it reaches.
    struct Stop {
        QRectF box;
        MarkerTap tap;
    };
    // The markers on the map, groups first and single points after them, as they are stacked.
    QList<Stop> stops() const;

    // Groups first, single points on top of them, and every label above all markers; a label only
    // while its marker's centre lies in `visible`.
    void paint(QPainter &painter, const QRectF &visible);
    // The topmost marker whose box holds `position`.
    MarkerTap hitTest(QPointF position) const;

private:
    MapAttributes m_attributes;
    QList<MapNode> m_nodes;
    QTransform m_transform;
    MapMarkers m_markers;
    MapPointDisplay m_display;
};
