/*
 * Map markers and their labels are painted from stored pictures. A picture is a pixmap with an
 * anchor, the spot inside it that must land on the wanted position, so each paint method draws at
 * the position minus the anchor. Pictures are rendered on first use: labels are kept by text,
 * group discs by count text, and a single dot serves all points. They fit one device pixel ratio,
 * and useRatio() discards them when it changes.
 */
#include "app/components/map/map_point_display.h"

#include "app/components/vt_fonts.h"
#include "app/components/vt_theme.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <vector>

namespace {

// Where a label stands inside its marker's box: from the box's left edge and above its bottom edge.
constexpr QPointF pointLabelInset(12, 10);
constexpr QPointF groupLabelInset(40, 30);

// Three box blurs in a row come close to a Gaussian of the given deviation.
void blurAlpha(QImage &image, double sigma)
{
    // A deviation of 5 gives a radius of 4, a window of 9 pixels. The minimum of 1 keeps a small
    // deviation from blurring nothing.
    const int radius = std::max(1, int(std::lround(sigma * 0.8)));
    const int width = image.width();
    const int height = image.height();
    std::vector<int> line;
    // Blurs `count` lines of `length` pixels; `at` decides whether a line is a row or a column.
    // Each line is copied first, because its pixels are overwritten while the window still needs
    // their old values.
    auto pass = [&](int count, int length, auto at) {
        line.resize(std::size_t(length));
        for (int index = 0; index < count; ++index) {
            for (int i = 0; i < length; ++i)
                line[std::size_t(i)] = qAlpha(at(index, i));
            // Pixels beyond the ends count as 0 but the divisor stays the full window, so the
            // alpha fades out at the edges.
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += i >= 0 && i < length ? line[std::size_t(i)] : 0;
            // The window slides by one pixel, adding one value and dropping one, so the cost does
            // not grow with the radius. With radius 1, alphas 0, 90, 0 become 30, 30, 30.
            for (int i = 0; i < length; ++i) {
                at(index, i) = qRgba(0, 0, 0, sum / (2 * radius + 1));
                const int leaving = i - radius;
                const int entering = i + radius + 1;
                sum += (entering < length ? line[std::size_t(entering)] : 0)
                    - (leaving >= 0 ? line[std::size_t(leaving)] : 0);
            }
        }
    };
    // The cast needs 32 bits per pixel, which is the format canvas() creates.
    auto pixel = [&image](int x, int y) -> QRgb & { return reinterpret_cast<QRgb *>(image.scanLine(y))[x]; };
    for (int round = 0; round < 3; ++round) {
        // Blurring the rows and then the columns gives the same spread as a square window, at far
        // less cost.
        pass(height, width, [&](int y, int x) -> QRgb & { return pixel(x, y); });
        pass(width, height, [&](int x, int y) -> QRgb & { return pixel(x, y); });
    }
}

// Pictures placed on whole device pixels are copied as they are: sharp, and much faster to draw.
QPointF onDevicePixel(QPointF position, qreal ratio)
{
    // At ratio 1.5, 10.3 is device pixel 15.45, which rounds to 15 and gives 10.
    return {std::round(position.x() * ratio) / ratio, std::round(position.y() * ratio) / ratio};
}

// The image is sized in device pixels but its own ratio stays 1, so painters scale by `ratio`
// themselves. A new QImage has undefined content, hence the fill.
QImage canvas(QSizeF logicalSize, qreal ratio)
{
    QImage image((logicalSize * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QRectF MapPointDisplay::pointBox(const MapPoint &point)
{
    const qreal radius = Theme::mapPointRadius;
    return {point.x - radius, point.y - radius, 2 * radius, 2 * radius};
}

QRectF MapPointDisplay::groupBox(const MapPointGroup &group)
{
    const qreal radius = Theme::mapGroupRadius;
    return {group.x - radius, group.y - radius, 2 * radius, 2 * radius};
}

void MapPointDisplay::paintPoint(QPainter &painter, const MapPoint &point)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    const Picture &picture = dot(ratio);
    painter.drawPixmap(onDevicePixel(QPointF(point.x, point.y) - picture.anchor, ratio), picture.pixmap);
}

void MapPointDisplay::paintPointLabel(QPainter &painter, const MapPoint &point)
{
    if (!point.label.isEmpty()) {
        const QRectF box = pointBox(point);
        // Screen y grows downwards, so the inset is negated to move up from the bottom edge.
        paintLabel(painter, point.label, box.bottomLeft() + QPointF(pointLabelInset.x(), -pointLabelInset.y()));
    }
}

void MapPointDisplay::paintGroup(QPainter &painter, const MapPointGroup &group)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    const Picture &picture = groupDisc(group.countText, ratio);
    painter.drawPixmap(onDevicePixel(QPointF(group.x, group.y) - picture.anchor, ratio), picture.pixmap);
}

void MapPointDisplay::paintGroupLabel(QPainter &painter, const MapPointGroup &group)
{
    if (!group.label.isEmpty()) {
        const QRectF box = groupBox(group);
        paintLabel(painter, group.label, box.bottomLeft() + QPointF(groupLabelInset.x(), -groupLabelInset.y()));
    }
}

void MapPointDisplay::paintLabel(QPainter &painter, const QString &text, QPointF bottomLeft)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    const Picture &picture = label(text, ratio);
    painter.drawPixmap(onDevicePixel(bottomLeft - picture.anchor, ratio), picture.pixmap);
}

// Must run before any lookup: a picture rendered for another ratio would have the wrong number of
// pixels.
void MapPointDisplay::useRatio(qreal ratio)
{
    if (ratio == m_ratio)
        return;
    m_labels.clear();
    m_groupDiscs.clear();
    m_dot = {};
    m_ratio = ratio;
}

const MapPointDisplay::Picture &MapPointDisplay::label(const QString &text, qreal ratio)
{
    useRatio(ratio);
    if (const auto found = m_labels.constFind(text); found != m_labels.constEnd())
        return *found;
    const QFont font = VTFonts::text(Theme::mapLabelTextSize, QFont::Medium);
    const QFontMetricsF metrics(font);
    const QSizeF box(metrics.horizontalAdvance(text) + 2 * Theme::mapLabelPaddingH, metrics.height());
    // Blur radius to deviation as the design tool defines it.
    const double sigma = Theme::mapLabelShadowBlur * 0.57735 + 0.5;
    // Three deviations plus the spread leave room for the blur to fade out before the picture's
    // edge. A blur of 10 and a spread of 2 would give a sigma of 6.27 and a margin of 21.
    const qreal margin = std::ceil(3 * sigma + Theme::mapLabelShadowSpread);
    const QSizeF size(box.width() + 2 * margin, box.height() + 2 * margin + Theme::mapLabelShadowOffset);
    const QRectF boxRect(QPointF(margin, margin), box);

    QImage shadow = canvas(size, ratio);
    {
        // The block ends the painter before blurAlpha() changes the pixels directly.
        QPainter painter(&shadow);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const qreal spread = Theme::mapLabelShadowSpread;
        painter.drawRoundedRect(
            boxRect.translated(0, Theme::mapLabelShadowOffset).adjusted(-spread, -spread, spread, spread),
            Theme::mapLabelRadius + spread, Theme::mapLabelRadius + spread);
    }
    // The deviation is in logical pixels and the image in device pixels, hence the factor.
    blurAlpha(shadow, sigma * ratio);

    QImage image = canvas(size, ratio);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(Theme::mapLabelShadowOpacity);
        QImage tinted = shadow;
        {
            QPainter tint(&tinted);
            // SourceIn keeps the blurred alpha and replaces the black with the shadow's colour.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(tinted.rect(), QColor(Theme::mapLabelShadow));
        }
        // Drawn before the scaling below, as the shadow is already in device pixels; the box and
        // text are in logical ones.
        painter.drawImage(0, 0, tinted);
        painter.setOpacity(1);
        painter.scale(ratio, ratio);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(Theme::mapLabelBackground));
        painter.drawRoundedRect(boxRect, Theme::mapLabelRadius, Theme::mapLabelRadius);
        painter.setFont(font);
        painter.setPen(QColor(Theme::mapLabelText));
        painter.drawText(boxRect, Qt::AlignCenter, text);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    // The anchor is the corner of the box, not of the picture, so the shadow's margin falls
    // outside the position asked for.
    return *m_labels.insert(text, {pixmap, boxRect.bottomLeft()});
}

// Groups with equal counts share one picture, since only the count text differs between discs.
const MapPointDisplay::Picture &MapPointDisplay::groupDisc(const QString &countText, qreal ratio)
{
    useRatio(ratio);
    if (const auto found = m_groupDiscs.constFind(countText); found != m_groupDiscs.constEnd())
        return *found;
    const qreal radius = Theme::mapGroupRadius;
    QImage image = canvas(QSizeF(2 * radius, 2 * radius), ratio);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.setPen(Qt::NoPen);
        const QPointF centre(radius, radius);
        painter.setBrush(Theme::withAlpha(Theme::mapMarker, Theme::mapGroupHaloOpacity));
        // Painted from back to front: the translucent halo, the solid inner disc, then the count.
        painter.drawEllipse(centre, radius, radius);
        painter.setBrush(QColor(Theme::mapMarker));
        painter.drawEllipse(centre, Theme::mapGroupInnerRadius, Theme::mapGroupInnerRadius);
        painter.setFont(VTFonts::text(qRound(Theme::mapGroupCountSize)));
        painter.setPen(QColor(Theme::onAccent));
        painter.drawText(QRectF(0, 0, 2 * radius, 2 * radius), Qt::AlignCenter, countText);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // With the ratio set, drawPixmap() takes the picture at its logical size, the units the anchor
    // uses.
    pixmap.setDevicePixelRatio(ratio);
    return *m_groupDiscs.insert(countText, {pixmap, QPointF(radius, radius)});
}

const MapPointDisplay::Picture &MapPointDisplay::dot(qreal ratio)
{
    useRatio(ratio);
    // A null pixmap means not rendered yet, the state useRatio() restores.
    if (!m_dot.pixmap.isNull())
        return m_dot;
    const qreal radius = Theme::mapPointRadius;
    QImage image = canvas(QSizeF(2 * radius, 2 * radius), ratio);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(Theme::mapMarker));
        painter.drawEllipse(QPointF(radius, radius), radius, radius);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    m_dot = {pixmap, QPointF(radius, radius)};
    return m_dot;
}
