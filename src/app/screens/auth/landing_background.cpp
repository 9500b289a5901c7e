#include "app/screens/auth/landing_background.h"

#include "app/components/vt_theme.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <optional>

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
        // Decoded no larger than it covers the screen, so a smaller screen keeps a smaller picture;
        // but only in the halvings that the decoder makes as it decodes. Any other size is a full
        // decode followed by a smooth rescale, which costs more time than it saves memory.
        const qreal scale = qMax(shownAtMost.width() / full.width(), shownAtMost.height() / full.height());
        int divisor = 1;
        while (divisor < 8 && scale * divisor * 2 <= 1)
            divisor *= 2;
        if (divisor > 1)
            reader.setScaledSize(
                QSize(int(std::ceil(full.width() / divisor)), int(std::ceil(full.height() / divisor))));
    }
    return reader.read();
}

// The decode of the picture, once it has been asked for.
std::optional<QFuture<QImage>> &decoding()
{
    static std::optional<QFuture<QImage>> future;
    return future;
}

int &requests()
{
    static int count = 0;
    return count;
}

} // namespace

LandingBackground::LandingBackground(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_patience.setSingleShot(true);
    m_patience.setInterval(0);
    connect(&m_patience, &QTimer::timeout, this, &LandingBackground::askForPicture);
}

void LandingBackground::setPicturePatience(std::chrono::milliseconds patience)
{
    m_patience.setInterval(patience);
    if (m_patience.isActive())
        m_patience.start();
}

QFuture<QImage> LandingBackground::picture()
{
    // Once per process: a decode per loading screen, each on some pool thread, left a copy behind in
    // every thread's heap, so memory grew with every reconnect.
    auto &future = decoding();
    if (!future)
        future = QtConcurrent::run(decode, screenPixels());
    return *future;
}

bool LandingBackground::pictureReady()
{
    const auto &decoded = decoding();
    return decoded && decoded->isFinished();
}

int LandingBackground::pictureRequests()
{
    return requests();
}

void LandingBackground::askForPicture()
{
    ++requests();
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        update();
        watcher->deleteLater();
    });
    watcher->setFuture(picture());
}

void LandingBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool ready = pictureReady();
    if (!m_waiting) {
        // The first frame neither waits for the picture nor shares the processor with its decode,
        // which starts once the frame is done; until the picture is there the background is plain.
        // A picture decoded for another screen is shown at once, but asked for all the same.
        m_waiting = true;
        m_patience.start();
    }
    const QImage picture = ready ? decoding()->result() : QImage();
    if (picture.isNull() || size().isEmpty()) {
        painter.fillRect(rect(), QColor(Theme::surface));
        return;
    }
    // Scaled while drawn, and only where the paint is clipped to: no scaled copy to build first.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), picture, coveringPart(picture.size(), size()));
}
