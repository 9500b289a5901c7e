#include "app/screens/auth/landing_background.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The part of a picture of size `full` that covers `target` when scaled to cover it from the
// bottom centre.
QRectF coveringPart(const QSizeF &full, const QSizeF &target)
{
    const qreal scale = qMax(target.width() / full.width(), target.height() / full.height());
    const QSizeF part = target / scale;
    return {QPointF((full.width() - part.width()) / 2, full.height() - part.height()), part};
}

} // namespace

LandingBackground::LandingBackground(QWidget *parent)
    : QWidget(parent)
    , m_picture(QtConcurrent::run([] { return QImage(QStringLiteral(":/assets/veltrane_background.jpg")); }))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LandingBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage picture = m_picture.result();
    if (picture.isNull() || size().isEmpty()) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    // Scaled while drawn, and only where the paint is clipped to: no scaled copy to build first.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), picture, coveringPart(picture.size(), size()));
}
