#include "app/screens/auth/landing_background.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The part of `picture` that covers `target` when scaled to cover it from the bottom centre.
QImage coverFromBottom(const QImage &picture, const QSize &target)
{
    if (picture.isNull() || target.isEmpty())
        return {};
    const QSize full = picture.size();
    const qreal scale = qMax(qreal(target.width()) / full.width(), qreal(target.height()) / full.height());
    const QSize part(qMin(full.width(), qCeil(target.width() / scale)), qMin(full.height(), qCeil(target.height() / scale)));
    const QRect shown(QPoint((full.width() - part.width()) / 2, full.height() - part.height()), part);
    return picture.copy(shown).scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
    const qreal ratio = devicePixelRatioF();
    const QSize target = size() * ratio;
    if (m_shownFor != target) {
        m_shown = QPixmap::fromImage(coverFromBottom(m_picture.result(), target));
        m_shown.setDevicePixelRatio(ratio);
        m_shownFor = target;
    }
    if (m_shown.isNull())
        painter.fillRect(rect(), Qt::white);
    else
        painter.drawPixmap(0, 0, m_shown);
}
