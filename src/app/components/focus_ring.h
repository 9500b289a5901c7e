#pragma once

#include "app/components/vt_theme.h"

#include <QColor>
#include <QRectF>

class QPainter;

// Draws the keyboard focus mark: a ring just inside `bounds`, rounded by `radius`.
void paintFocusRing(QPainter &painter, const QRectF &bounds, qreal radius, QColor colour = QColor(Theme::focusRing));
