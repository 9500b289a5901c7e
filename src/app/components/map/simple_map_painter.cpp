#include "app/components/map/simple_map_painter.h"

#include <QPainter>
#include <QPainterPathStroker>

SimpleMapPainter::SimpleMapPainter(const QList<QPainterPath> &shapes, QColor land, CountryBorder border)
    : m_landColor(land)
    , m_borderColor(border.color)
{
    m_land.setFillRule(Qt::WindingFill);
    QPainterPathStroker stroker;
    stroker.setWidth(border.width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    for (const QPainterPath &shape : shapes) {
        m_land.addPath(shape);
        m_borders.addPath(stroker.createStroke(shape));
    }
    m_borders.setFillRule(Qt::WindingFill);
}

void SimpleMapPainter::paint(QPainter &painter) const
{
    painter.fillPath(m_land, m_landColor);
    painter.fillPath(m_borders, m_borderColor);
}
