#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>

#include <vector>

class QPainter;

// How country borders are drawn: colour and width in map units.
struct CountryBorder {
    QColor color;
    qreal width = 0;
};

// Draws the country shapes: land filled, borders on top. The geometry is prepared once: each
// country's bounds, so that a frame skips the countries off the screen, and its border already
// stroked, for zooms where the border is wider than a pixel.
class SimpleMapPainter {
public:
    SimpleMapPainter(const QList<QPainterPath> &shapes, QColor land, CountryBorder border);

    // Draws in map units what lies in `visible`: the painter's transform places the map.
    void paint(QPainter &painter, const QRectF &visible) const;

private:
    struct Country {
        QPainterPath shape;
        QPainterPath border;
        QRectF bounds;
    };

    std::vector<Country> m_countries;
    QColor m_landColor;
    CountryBorder m_border;
};
