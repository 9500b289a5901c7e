#include "app/components/map/vt_map_marker.h"

#include "app/components/vt_theme.h"

#include <QPainter>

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
    m_markers = groupMapPoints(points, Theme::mapGroupingDistance);
}

QPointF VTMapMarker::mapPosition(const LatLong &point) const
{
    return m_transform.map(m_attributes.latLongToPixels(point, m_attributes.mapWidth, m_attributes.mapHeight));
}

void VTMapMarker::paint(QPainter &painter)
{
    for (const MapPointGroup &group : m_markers.groups)
        m_display.paintGroup(painter, group);
    for (const MapPoint &point : m_markers.points)
        m_display.paintPoint(painter, point);
}

MarkerTap VTMapMarker::hitTest(QPointF position) const
{
    for (auto point = m_markers.points.crbegin(); point != m_markers.points.crend(); ++point) {
        if (MapPointDisplay::pointBox(*point).contains(position))
            return {MarkerTap::Kind::node, {point->node.id}};
    }
    for (auto group = m_markers.groups.crbegin(); group != m_markers.groups.crend(); ++group) {
        if (MapPointDisplay::groupBox(*group).contains(position))
            return {MarkerTap::Kind::group, group->ids()};
    }
    return {};
}
