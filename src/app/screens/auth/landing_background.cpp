#include "app/screens/auth/landing_background.h"

#include <QImageReader>
#include <QPainter>

namespace {

const QString picturePath = QStringLiteral(":/assets/veltrane_background.jpg");

// The picture's part that covers `target` when scaled to cover it from the bottom centre, decoded
// straight at the target's size.
QImage coverFromBottom(const QSize &target)
{
    QImageReader reader(picturePath);
    const QSize full = reader.size();
    if (full.isEmpty() || target.isEmpty())
        return {};
    const qreal scale = qMax(qreal(target.width()) / full.width(), qreal(target.height()) / full.height());
    const QSize part(qMin(full.width(), qCeil(target.width() / scale)), qMin(full.height(), qCeil(target.height() / scale)));
    reader.setClipRect(QRect(QPoint((full.width() - part.width()) / 2, full.height() - part.height()), part));
    reader.setScaledSize(target);
    return reader.read();
}

} // namespace

LandingBackground::LandingBackground(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LandingBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    const QSize target = size() * ratio;
    if (m_shownFor != target) {
        m_shown = QPixmap::fromImage(coverFromBottom(target));
        m_shown.setDevicePixelRatio(ratio);
        m_shownFor = target;
    }
    if (m_shown.isNull())
        painter.fillRect(rect(), Qt::white);
    else
        painter.drawPixmap(0, 0, m_shown);
}
