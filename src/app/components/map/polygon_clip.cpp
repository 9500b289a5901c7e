/*
 * Cuts a closed polygon to a rectangle by cutting it against the left, right, top and bottom sides
 * in turn, each pass working on the result of the one before. One generic pass walks the edges,
 * while the axis helpers supply the test for the inner side and the crossing point.
 */
#include "app/components/map/polygon_clip.h"

namespace {

// The part of `polygon` on the inner side of one side of the rectangle; `crossing` gives the point
// where an edge crosses that side.
template <typename Inside, typename Crossing>
QPolygonF clippedToSide(const QPolygonF &polygon, Inside inside, Crossing crossing)
{
    QPolygonF kept;
    if (polygon.isEmpty())
        return kept;
    kept.reserve(polygon.size() + 4);
    // Starting from the last point makes the closing edge the first one examined.
    QPointF from = polygon.last();
    bool fromInside = inside(from);
    for (const QPointF to : polygon) {
        const bool toInside = inside(to);
        if (fromInside != toInside)
            kept.append(crossing(from, to));
        if (toInside)
            kept.append(to);
        from = to;
        fromInside = toInside;
    }
    return kept;
}

QPolygonF clippedAtX(const QPolygonF &polygon, qreal x, bool keepAbove)
{
    // The crossing is asked for only when the ends lie on different sides, so the divisor is not
    // zero. At x = 10, the edge (0, 0) to (20, 8) crosses at y = 4.
    return clippedToSide(
        polygon, [x, keepAbove](QPointF p) { return keepAbove ? p.x() >= x : p.x() <= x; },
        [x](QPointF a, QPointF b) { return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x())); });
}

QPolygonF clippedAtY(const QPolygonF &polygon, qreal y, bool keepAbove)
{
    return clippedToSide(
        polygon, [y, keepAbove](QPointF p) { return keepAbove ? p.y() >= y : p.y() <= y; },
        [y](QPointF a, QPointF b) { return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y); });
}

} // namespace

QPolygonF clippedToRect(const QPolygonF &polygon, const QRectF &rect)
{
    return clippedAtY(
        clippedAtY(clippedAtX(clippedAtX(polygon, rect.left(), true), rect.right(), false), rect.top(), true),
        rect.bottom(), false);
}
