#pragma once

#include <QPolygonF>
#include <QRectF>

// The part of a closed polygon inside `rect`, as a closed polygon whose edges along the rectangle's
// sides stand for the part cut away; filled, it covers inside `rect` exactly what the polygon does.
// Empty when nothing of the polygon lies inside.
QPolygonF clippedToRect(const QPolygonF &polygon, const QRectF &rect);
