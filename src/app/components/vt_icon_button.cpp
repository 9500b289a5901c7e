/*
 * Paints one glyph and the focus ring over the shared button behaviour of its base class. The size
 * is settled at construction, while icon and colour can change later and just cause a repaint.
 */
#include "app/components/vt_icon_button.h"

#include "app/components/vt_icon.h"
#include "app/components/vt_theme.h"

#include <QPainter>

VTIconButton::VTIconButton(MaterialIcon icon, int size, QColor colour, const QString &accessibleName, QWidget *parent)
    : VTAbstractButton(parent)
    , m_icon(icon)
    , m_size(size)
    , m_colour(colour)
{
    setAccessibleName(accessibleName);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void VTIconButton::setIcon(MaterialIcon icon)
{
    m_icon = icon;
    update();
}

void VTIconButton::setColour(QColor colour)
{
    m_colour = colour;
    update();
}

QSize VTIconButton::sizeHint() const
{
    // Room on both sides lets the focus ring stand clear of the glyph: a glyph of 24 with a room
    // of 4 gives a button of 32.
    return {m_size + 2 * Theme::iconButtonRingRoom, m_size + 2 * Theme::iconButtonRingRoom};
}

void VTIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    VTIcon::paintGlyph(painter, rect(), m_icon, m_size, m_colour);
    paintFocus(painter, rect(), Theme::focusRingRadius / 2);
}
