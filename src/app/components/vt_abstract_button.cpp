/*
 * Gives buttons shared keyboard and focus behaviour: presses are reported to FocusTrap, Enter
 * clicks, and subclasses call paintFocus from their own painting.
 */
#include "app/components/vt_abstract_button.h"

#include "app/components/focus_ring.h"
#include "app/components/focus_trap.h"

#include <QKeyEvent>

VTAbstractButton::VTAbstractButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    // What a press opens gives the focus back here when it closes.
    connect(this, &QAbstractButton::pressed, this, [this] { FocusTrap::notePress(this); });
}

void VTAbstractButton::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat is excluded so that holding Enter clicks once. click also emits pressed, so the
    // focus note is taken for the keyboard too.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat())
        click();
    else
        QAbstractButton::keyPressEvent(event);
}

void VTAbstractButton::paintFocus(QPainter &painter, const QRectF &bounds, qreal radius, QColor colour) const
{
    if (hasFocus())
        paintFocusRing(painter, bounds, radius, colour);
}
