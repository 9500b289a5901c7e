/*
 * Strokes the ring half its width inside the bounds, so none of it is cut off.
 */
#include "app/components/focus_ring.h"

#include <QPainter>

void paintFocusRing(QPainter &painter, const QRectF &bounds, qreal radius, QColor colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, Theme::focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = Theme::focusRingWidth / 2.0;
    const QRectF ring = bounds.adjusted(inset, inset, -inset, -inset);
    // Caps the radius at half the shorter side: a ring 20 high gets at most 10.
    const qreal corner = qMin(radius, qMin(ring.width(), ring.height()) / 2);
    painter.drawRoundedRect(ring, corner, corner);
    painter.restore();
}
