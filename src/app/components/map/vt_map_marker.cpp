/*
 * Places nodes on the screen, groups those that come close and answers what lies under a tap. Both
 * a new node list and a new view end in rebuild, which projects every node, applies the view
 * transform and stores the grouping; paint, stops and hitTest only read that stored result.
 * setNodes reuses the last transform, so nodes set before a view is known are placed with the
 * identity transform.
 */
#include "app/components/map/vt_map_marker.h"

#include "app/components/vt_theme.h"

#include <QPainter>

#include <cmath>

VTMapMarker::VTMapMarker(MapAttributes attributes)
    : m_attributes(attributes)
{
}

void VTMapMarker::setNodes(QList<MapNode> nodes)
{
    m_nodes = std::move(nodes);
    rebuild(m_transform);
}

void VTMapMarker::rebuild(const QTransform &transform)
{
    m_transform = transform;
    QList<MapPoint> points;
    points.reserve(m_nodes.size());
    for (const MapNode &node : m_nodes) {
        const QPointF position = mapPosition(LatLong {node.lat, node.lng});
        points.append(MapPoint {node, position.x(), position.y(), node.label});
    }
    // Grouping compares positions after the transform, so two nodes grouped in a wide view can
    // separate once the view is scaled up.
    m_markers = groupMapPoints(points, Theme::mapGroupingDistance);
}

QPointF VTMapMarker::mapPosition(const LatLong &point) const
{
    return m_transform.map(m_attributes.latLongToPixels(point, m_attributes.mapWidth, m_attributes.mapHeight));
}

void VTMapMarker::paint(QPainter &painter, const QRectF &visible)
{
    // A node beyond the poles has no place on the map.
    const auto placed = [](const MapPoint &point) { return std::isfinite(point.x) && std::isfinite(point.y); };
    for (const MapPointGroup &group : m_markers.groups)
        m_display.paintGroup(painter, group);
    for (const MapPoint &point : m_markers.points) {
        if (placed(point))
            m_display.paintPoint(painter, point);
    }
    // A label names its marker: no other marker may cover it, and it goes with its marker, so a
    // marker beyond the edge leaves no stray piece of its label behind.
    for (const MapPointGroup &group : m_markers.groups) {
        if (visible.contains(QPointF(group.x, group.y)))
            m_display.paintGroupLabel(painter, group);
    }
    for (const MapPoint &point : m_markers.points) {
        if (placed(point) && visible.contains(QPointF(point.x, point.y)))
            m_display.paintPointLabel(painter, point);
    }
}

QList<VTMapMarker::Stop> VTMapMarker::stops() const
{
    QList<Stop> stops;
    stops.reserve(m_markers.groups.size() + m_markers.points.size());
    for (const MapPointGroup &group : m_markers.groups)
        stops.append({MapPointDisplay::groupBox(group), {MarkerTap::Kind::group, group.ids()}});
    for (const MapPoint &point : m_markers.points) {
        // The same finiteness test as in paint, so that a node left undrawn cannot be tapped
        // either.
        if (std::isfinite(point.x) && std::isfinite(point.y))
            stops.append({MapPointDisplay::pointBox(point), {MarkerTap::Kind::node, {point.node.id}}});
    }
    return stops;
}

MarkerTap VTMapMarker::hitTest(QPointF position) const
{
    const QList<Stop> all = stops();
    // stops lists the markers from bottom to top, so the walk goes backwards: where a point's box
    // overlaps a group's, the point wins. A miss returns a tap of kind none without ids.
    for (auto stop = all.crbegin(); stop != all.crend(); ++stop) {
        if (stop->box.contains(position))
            return stop->tap;
    }
    return {};
}
