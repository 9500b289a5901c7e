#include "app/screens/auth/landing_background.h"

#include <QPainter>

LandingBackground::LandingBackground(QWidget *parent)
    : QWidget(parent)
    , m_picture(QStringLiteral(":/assets/veltrane_background.jpg"))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LandingBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_picture.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize target = QSize(width(), height()) * ratio;
    if (m_scaledFor != target) {
        m_scaled = m_picture.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(ratio);
        m_scaledFor = target;
    }
    const QSizeF shown = m_scaled.deviceIndependentSize();
    painter.drawPixmap(QPointF((width() - shown.width()) / 2, height() - shown.height()), m_scaled);
}
