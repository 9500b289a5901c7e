#include "app/components/map/simple_map_painter.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>

SimpleMapPainter::SimpleMapPainter(const QList<QPainterPath> &shapes, QColor land, CountryBorder border)
    : m_landColor(land)
    , m_border(border)
{
    QPainterPathStroker stroker;
    stroker.setWidth(border.width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    m_countries.reserve(std::size_t(shapes.size()));
    for (const QPainterPath &shape : shapes) {
        const QRectF bounds = shape.controlPointRect();
        const qreal margin = border.width / 2;
        m_countries.push_back({shape, stroker.createStroke(shape), bounds.adjusted(-margin, -margin, margin, margin)});
    }
}

void SimpleMapPainter::paint(QPainter &painter, const QRectF &visible) const
{
    // A border up to a device pixel wide is drawn straight as a thin line, which is far cheaper than
    // filling its outline.
    const qreal scale = painter.transform().m11() * painter.device()->devicePixelRatioF();
    const bool thinBorder = m_border.width * scale <= 1;
    const QPen thinPen(m_border.color, m_border.width);
    // The border drawn over every edge of the land smooths it; filling the land smoothly as well
    // would double the cost of a frame and change nothing to see.
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Country &country : m_countries) {
        if (country.bounds.intersects(visible))
            painter.fillPath(country.shape, m_landColor);
    }
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    for (const Country &country : m_countries) {
        if (!country.bounds.intersects(visible))
            continue;
        if (thinBorder)
            painter.strokePath(country.shape, thinPen);
        else
            painter.fillPath(country.border, m_border.color);
    }
}
