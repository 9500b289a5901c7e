/*
 * Keeps three forms of one text: the full one for the tooltip, a bounded start for measuring, and
 * the elided one that QLabel draws. A new text, a new size or a new font leads to elide(), which
 * cuts the bounded start again to the current width.
 */
#include "app/components/vt_elided_label.h"

#include "app/components/outside_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QtMath>

namespace {

// Wider than the room any single-line text gets.
constexpr qsizetype kMeasuredCharacters = 120;

} // namespace

VTElidedLabel::VTElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void VTElidedLabel::setFullText(const QString &text)
{
    if (text == m_fullText)
        return;
    m_fullText = text;
    m_shownText = boundedOutsideText(text, kMeasuredCharacters);
    setToolTip(outsideTextToolTip(text));
    setAccessibleDescription(m_shownText);
    updateGeometry();
    elide();
}

QSize VTElidedLabel::sizeHint() const
{
    // Rounded up, so that the text fits unelided in the width it asks for.
    const QFontMetricsF metrics(font());
    const QMargins margins = contentsMargins();
    // The extra pixel covers the difference between this fractional measure and the whole-pixel
    // one in elide(): 57.2 becomes 58, then 59.
    return {qCeil(metrics.horizontalAdvance(m_shownText)) + 1 + margins.left() + margins.right(),
        qCeil(metrics.height()) + margins.top() + margins.bottom()};
}

QSize VTElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    // Room for three characters and an ellipsis, capped by the full hint so that a short text does
    // not ask for more than it needs.
    const QString start = m_shownText.left(3) + QChar(0x2026);
    return {qMin(sizeHint().width(), metrics.horizontalAdvance(start) + margins.left() + margins.right()),
        sizeHint().height()};
}

void VTElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void VTElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        elide();
    }
}

void VTElidedLabel::elide()
{
    // Both size hints measure m_shownText and not the text set here, so a squeezed label still
    // asks for its full width and can grow back.
    setText(QFontMetrics(font()).elidedText(m_shownText, Qt::ElideRight, contentsRect().width()));
}
