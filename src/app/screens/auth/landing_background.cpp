#include "app/screens/auth/landing_background.h"

#include "app/components/vt_theme.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

// The part of a picture of size `full` that covers `target` when scaled to cover it from the
// bottom centre.
QRectF coveringPart(const QSizeF &full, const QSizeF &target)
{
    const qreal scale = qMax(target.width() / full.width(), target.height() / full.height());
    const QSizeF part = target / scale;
    return {QPointF((full.width() - part.width()) / 2, full.height() - part.height()), part};
}

// The device pixels of the primary screen, the most the picture is ever shown on.
QSizeF screenPixels()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? QSizeF(screen->size()) * screen->devicePixelRatio() : QSizeF();
}

QImage decode(const QSizeF &shownAtMost)
{
    QImageReader reader(QStringLiteral(":/assets/veltrane_background.jpg"));
    const QSizeF full = reader.size();
    if (!full.isEmpty() && !shownAtMost.isEmpty()) {
        // Decoded no larger than it covers the screen: a smaller screen keeps a smaller picture.
        const qreal scale = qMax(shownAtMost.width() / full.width(), shownAtMost.height() / full.height());
        if (scale < 1)
            reader.setScaledSize(QSize(int(std::ceil(full.width() * scale)), int(std::ceil(full.height() * scale))));
    }
    return reader.read();
}

} // namespace

LandingBackground::LandingBackground(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    picture();
}

QFuture<QImage> LandingBackground::picture()
{
    // Once per process: a decode per loading screen, each on some pool thread, left a copy behind in
    // every thread's heap, so memory grew with every reconnect.
    static const QFuture<QImage> decoded = QtConcurrent::run(decode, screenPixels());
    return decoded;
}

void LandingBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage picture = LandingBackground::picture().result();
    if (picture.isNull() || size().isEmpty()) {
        painter.fillRect(rect(), QColor(Theme::surface));
        return;
    }
    // Scaled while drawn, and only where the paint is clipped to: no scaled copy to build first.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), picture, coveringPart(picture.size(), size()));
}
