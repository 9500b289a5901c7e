#include "app/components/map/simple_map_painter.h"

#include "app/components/map/polygon_clip.h"

#include <QPaintDevice>
#include <QPainter>

SimpleMapPainter::SimpleMapPainter(const QList<QPainterPath> &shapes, QColor land, CountryBorder border)
    : m_landColor(land)
    , m_border(border)
{
    const qreal margin = border.width / 2;
    m_countries.reserve(std::size_t(shapes.size()));
    for (const QPainterPath &shape : shapes) {
        std::vector<Outline> outlines;
        for (const QPolygonF &points : shape.toSubpathPolygons())
            outlines.push_back({points, points.boundingRect()});
        const QRectF bounds = shape.controlPointRect();
        m_countries.push_back({shape, std::move(outlines), bounds.adjusted(-margin, -margin, margin, margin)});
    }
}

std::vector<QPainterPath> SimpleMapPainter::visibleParts(const QRectF &visible) const
{
    std::vector<QPainterPath> parts;
    for (const Country &country : m_countries) {
        if (!country.bounds.intersects(visible))
            continue;
        QPainterPath part;
        for (const Outline &outline : country.outlines) {
            if (!outline.bounds.intersects(visible))
                continue;
            const QPolygonF inside = clippedToRect(outline.points, visible);
            if (inside.size() < 3)
                continue;
            part.addPolygon(inside);
            part.closeSubpath();
        }
        if (!part.isEmpty())
            parts.push_back(std::move(part));
    }
    return parts;
}

void SimpleMapPainter::paint(QPainter &painter, const QRectF &visible) const
{
    // The border drawn over every edge of the land smooths it; filling the land smoothly as well
    // would double the cost of a frame and change nothing to see.
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    const qreal scale = painter.transform().m11() * painter.device()->devicePixelRatioF();
    if (m_border.width * scale <= 1) {
        // A border up to a device pixel wide is drawn straight as a thin line, and the whole of a
        // country costs little at such a zoom.
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (const Country &country : m_countries) {
            if (country.bounds.intersects(visible))
                painter.fillPath(country.shape, m_landColor);
        }
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
        const QPen thinPen(m_border.color, m_border.width);
        for (const Country &country : m_countries) {
            if (country.bounds.intersects(visible))
                painter.strokePath(country.shape, thinPen);
        }
        return;
    }
    // Cut a little outside the screen, so that the border along a cut edge stays out of sight.
    const qreal margin = m_border.width + 2 / scale;
    const std::vector<QPainterPath> parts = visibleParts(visible.adjusted(-margin, -margin, margin, margin));
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QPainterPath &part : parts)
        painter.fillPath(part, m_landColor);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    const QPen widePen(m_border.color, m_border.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    for (const QPainterPath &part : parts)
        painter.strokePath(part, widePen);
}
