#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>

class QPainter;

// How country borders are drawn: colour and width in map units.
struct CountryBorder {
    QColor color;
    qreal width = 0;
};

// Draws the country shapes: land filled, borders on top. Both are turned into fill-ready geometry
// once, so a frame of a pan or zoom only rasterises them under the painter's transform.
class SimpleMapPainter {
public:
    SimpleMapPainter(const QList<QPainterPath> &shapes, QColor land, CountryBorder border);

    // Draws in map units: the painter's transform places the map.
    void paint(QPainter &painter) const;

private:
    QPainterPath m_land;
    QPainterPath m_borders;
    QColor m_landColor;
    QColor m_borderColor;
};
