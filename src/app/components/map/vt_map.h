#pragma once

#include "app/components/map/map_attributes.h"
#include "app/components/map/map_node.h"
#include "app/components/map/simple_map.h"
#include "app/components/map/touch_canvas.h"
#include "app/components/map/vt_map_marker.h"

#include <QList>
#include <QStringList>
#include <QTransform>
#include <QWidget>

#include <functional>

// The world map: countries under pan and zoom with a marker per node; markers that come close on
// the screen merge into a counted group. Drag to pan; wheel, trackpad or +/− to zoom around the
// pointer or the centre; arrows pan; 0 goes back to the initial view. Tab walks through the markers
// before it leaves the map, and Enter or Space taps the marker in focus.
class VTMap : public QWidget {
    Q_OBJECT

public:
    explicit VTMap(QWidget *parent = nullptr);

    void setNodes(QList<MapNode> nodes);
    void setOnNodeTap(std::function<void(const QString &id)> onNodeTap);
    void setOnGroupTap(std::function<void(const QStringList &ids)> onGroupTap);
    // Back to the initial view.
    void resetView();

    // Map units to screen, as last set by the user or resetView().
    const QTransform &view() const { return m_view; }
    const MapMarkers &markers() const { return m_markers.markers(); }
    // The ids the marker in keyboard focus reaches; empty while the map itself has the focus.
    QStringList focusedMarker() const;
    // Taps on country shapes reach these shapes; their handler does nothing.
    const ShapeHandler &countryShapes() const { return m_map.shapeHandler(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent *event) override;

private:
    void retranslate();
    void setView(const QTransform &view);
    void zoomAround(QPointF anchor, qreal factor);
    void panBy(QPointF delta);
    // Keeps the map on the screen.
    QTransform bounded(qreal scale, QPointF translation) const;
    void tapAt(QPointF position);
    void reach(const MarkerTap &tap);
    // The focused marker among the current ones, by a node it holds, as grouping changes with the view.
    qsizetype focusedStop(const QList<VTMapMarker::Stop> &stops) const;

    MapAttributes m_attributes;
    SimpleMap m_map;
    CanvasTouchDetector m_touchDetector;
    VTMapMarker m_markers;
    QTransform m_view;
    std::function<void(const QString &)> m_onNodeTap;
    std::function<void(const QStringList &)> m_onGroupTap;
    QPointF m_pressPosition;
    QPointF m_lastDragPosition;
    bool m_pressed = false;
    bool m_dragging = false;
    QString m_focusedNode;
    bool m_focusShown = false;
};
