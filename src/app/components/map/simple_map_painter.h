#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <vector>

class QPainter;

// How country borders are drawn: colour and width in map units.
struct CountryBorder {
    QColor color;
    qreal width = 0;
};

// Draws the country shapes: land filled, borders on top. The geometry is prepared once: each
// country's bounds, so that a frame skips the countries off the screen, and its outlines with
// their own bounds, so that a frame zoomed in draws only the part of each outline on the screen.
class SimpleMapPainter {
public:
    SimpleMapPainter(const QList<QPainterPath> &shapes, QColor land, CountryBorder border);

    // Draws in map units what lies in `visible`: the painter's transform places the map.
    void paint(QPainter &painter, const QRectF &visible) const;

private:
    struct Outline {
        QPolygonF points;
        QRectF bounds;
    };
    struct Country {
        QPainterPath shape;
        std::vector<Outline> outlines;
        QRectF bounds;
    };

    // The countries in `visible`, each cut to it: what a frame zoomed in on a few countries draws,
    // instead of the whole outline of every country it touches.
    std::vector<QPainterPath> visibleParts(const QRectF &visible) const;

    std::vector<Country> m_countries;
    QColor m_landColor;
    CountryBorder m_border;
};
