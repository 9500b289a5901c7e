/*
 * Paints a rounded panel and gives it a layout that starts without padding or spacing, so content
 * reaches the edges until a screen sets margins.
 */
#include "app/components/vt_card.h"

#include "app/components/vt_theme.h"

#include <QPainter>
#include <QVBoxLayout>

VTCard::VTCard(int width, int height, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setFixedWidth(width);
    if (height > 0)
        setFixedHeight(height);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void VTCard::setFullWidth()
{
    // The fixed width pinned minimum and maximum alike, so both are released before the expanding
    // policy can act.
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, sizePolicy().verticalPolicy());
}

void VTCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen straddles its path; half its width inwards keeps the outline inside the widget.
    const qreal half = Theme::cardBorder / 2.0;
    painter.setPen(QPen(Theme::withAlpha(Theme::darkBlue, Theme::cardBorderOpacity), Theme::cardBorder));
    painter.setBrush(QColor(Theme::surface));
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), Theme::cardRadius, Theme::cardRadius);
}
