#pragma once

#include "app/components/map/map_markers.h"

#include <QHash>
#include <QPixmap>
#include <QPointF>

class QPainter;

// Draws the markers: a dot for a single node, a counted disc for a group, and their labels apart,
// so that every label can lie above every marker.
// Every piece is drawn once per text and pixel ratio and kept as a picture, so that a frame of a
// pan or zoom only places pictures.
class MapPointDisplay {
public:
    // The box a marker answers taps in, centred on its position.
    static QRectF pointBox(const MapPoint &point);
    static QRectF groupBox(const MapPointGroup &group);

    void paintPoint(QPainter &painter, const MapPoint &point);
    void paintGroup(QPainter &painter, const MapPointGroup &group);
    void paintPointLabel(QPainter &painter, const MapPoint &point);
    void paintGroupLabel(QPainter &painter, const MapPointGroup &group);

private:
    // A picture with the point in it that goes at the anchor.
    struct Picture {
        QPixmap pixmap;
        QPointF anchor;
    };

    // Pictures drawn for another pixel ratio would be blurred or blocky: draw them again.
    void useRatio(qreal ratio);
    void paintLabel(QPainter &painter, const QString &text, QPointF bottomLeft);
    const Picture &label(const QString &text, qreal ratio);
    const Picture &groupDisc(const QString &countText, qreal ratio);
    const Picture &dot(qreal ratio);

    QHash<QString, Picture> m_labels;
    QHash<QString, Picture> m_groupDiscs;
    Picture m_dot;
    qreal m_ratio = 0;
};
