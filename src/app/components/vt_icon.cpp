#include "app/components/vt_icon.h"

#include "app/components/vt_fonts.h"

#include <QPainter>

VTIcon::VTIcon(MaterialIcon icon, int size, QColor colour, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_size(size)
    , m_colour(colour)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VTIcon::setIcon(MaterialIcon icon)
{
    m_icon = icon;
    update();
}

void VTIcon::setColour(QColor colour)
{
    m_colour = colour;
    update();
}

void VTIcon::paintGlyph(QPainter &painter, const QRectF &box, MaterialIcon icon, int size, QColor colour)
{
    painter.setFont(VTFonts::icons(size));
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, QString(QChar(char16_t(icon))));
}

void VTIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintGlyph(painter, rect(), m_icon, m_size, m_colour);
}
