#include "app/components/hover_container.h"

#include "app/components/vt_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

HoverContainer::HoverContainer(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_fade(new QVariantAnimation(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    setAttribute(Qt::WA_Hover);
    m_fade->setDuration(Theme::hoverFadeMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shade = value.toReal();
        update();
    });
}

void HoverContainer::fadeTo(qreal opacity)
{
    m_fade->stop();
    m_fade->setStartValue(m_shade);
    m_fade->setEndValue(opacity);
    m_fade->start();
}

void HoverContainer::paintEvent(QPaintEvent *)
{
    if (m_shade <= 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Theme::withAlpha(0x000000, m_shade));
}

void HoverContainer::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    fadeTo(Theme::hoverOpacity);
}

void HoverContainer::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    fadeTo(0);
}

void HoverContainer::mousePressEvent(QMouseEvent *event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void HoverContainer::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
