/*
 * Draws a single glyph of the icon face, either as a widget or through paintGlyph, which other
 * controls call to put an icon into their own painting. The setters change the stored state and
 * ask for a repaint.
 */
#include "app/components/vt_icon.h"

#include "app/components/vt_fonts.h"

#include <QGlyphRun>
#include <QPainter>

VTIcon::VTIcon(MaterialIcon icon, int size, QColor colour, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_size(size)
    , m_colour(colour)
{
    setFixedSize(size, size);
    // Presses pass through to the widget that holds the icon.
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

void VTIcon::setSize(int size)
{
    m_size = size;
    setFixedSize(size, size);
    update();
}

void VTIcon::paintGlyph(QPainter &painter, const QRectF &box, MaterialIcon icon, int size, QColor colour)
{
    const QRawFont face = VTFonts::icons(size);
    // The code point is passed as one UTF-16 unit, so an icon's value has to fit in 16 bits.
    const QList<quint32> glyphs = face.glyphIndexesForString(QString(QChar(char16_t(icon))));
    if (glyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(face);
    run.setGlyphIndexes(glyphs);
    run.setPositions({QPointF(0, 0)});
    // Centred on the glyph's advance and the face's line, as text would be.
    const qreal advance = face.advancesForGlyphIndexes(glyphs).value(0).x();
    // With the box centred at 20, an ascent of 22 and a descent of 2, the baseline is 20 + 10 =
    // 30; the line then runs from 8 to 32, centred on 20.
    const QPointF baseline(box.center().x() - advance / 2, box.center().y() + (face.ascent() - face.descent()) / 2);
    painter.setPen(colour);
    painter.drawGlyphRun(baseline, run);
}

void VTIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintGlyph(painter, rect(), m_icon, m_size, m_colour);
}
