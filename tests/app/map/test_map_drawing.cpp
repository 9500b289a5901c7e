/*
 * Checks the clipping of polygons to a rectangle, and then the map painter that has to look right
 * when zoomed in. Clipping is judged by the area left and by where the points lie, so a case need
 * not list the vertices expected. The painter is judged by pixels: the same view is drawn once by
 * SimpleMap and once by a simple reference that draws whole countries, and the two images may
 * differ in only a few places.
 */
#include "app/components/map/map_attributes.h"
#include "app/components/map/polygon_clip.h"
#include "app/components/map/simple_map.h"
#include "app/components/map/world_map_asset.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

double area(const QPolygonF &polygon)
{
    // The cross products of neighbouring corners add up to twice the signed area. The square from
    // (1,1) to (4,4) gives -3 + 12 + 12 - 3 = 18, hence 9. Taking the absolute value makes the
    // direction of the outline irrelevant, and an empty polygon gives 0.
    double twice = 0;
    for (qsizetype index = 0; index < polygon.size(); ++index) {
        const QPointF a = polygon[index];
        const QPointF b = polygon[(index + 1) % polygon.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}

TEST(PolygonClip, KeepsWhatLiesInsideTheRectangle)
{
    const QRectF rect(0, 0, 10, 10);
    struct Case {
        const char *what;
        QPolygonF polygon;
        double areaInside;
    };
    // The areas follow from the part inside 0..10. "across a side" keeps x 5..10 and y 2..8, so 5
    // * 6 = 30. The U keeps 6 * 8 = 48 less its notch of 2 * 6 = 12, so 36.
    const Case cases[] = {
        {"inside", QPolygonF({{1, 1}, {4, 1}, {4, 4}, {1, 4}}), 9},
        {"outside", QPolygonF({{11, 1}, {14, 1}, {14, 4}}), 0},
        {"around", QPolygonF({{-5, -5}, {20, -5}, {20, 20}, {-5, 20}}), 100},
        {"across a side", QPolygonF({{5, 2}, {15, 2}, {15, 8}, {5, 8}}), 30},
        {"across a corner", QPolygonF({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}), 4},
        // Concave: a U whose arms leave through the top.
        {"concave", QPolygonF({{2, -5}, {4, -5}, {4, 6}, {6, 6}, {6, -5}, {8, -5}, {8, 8}, {2, 8}}), 36},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QPolygonF clipped = clippedToRect(c.polygon, rect);
        EXPECT_NEAR(area(clipped), c.areaInside, 1e-9);
        for (const QPointF point : clipped)
            EXPECT_TRUE(rect.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(point));
    }
    // A polygon wholly inside must come back with the same vertices in the same order, which equal
    // area alone would not show.
    EXPECT_EQ(clippedToRect(cases[0].polygon, rect), cases[0].polygon);
    EXPECT_TRUE(clippedToRect(cases[1].polygon, rect).isEmpty());
}

// The countries as the plain drawing has them: every shape whole, land filled, then every border
// stroked at its width.
QImage plainDrawing(const QList<QPainterPath> &shapes, const QTransform &view, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.setTransform(view);
    for (const QPainterPath &shape : shapes)
        painter.fillPath(shape, Qt::white);
    // Antialiasing starts only after the fills: smoothed edges of two neighbouring countries would
    // let the blue background shine through along their common border.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QPainterPath &shape : shapes)
        painter.strokePath(shape, QPen(Qt::gray, 0.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    return image;
}

QImage drawing(const SimpleMap &map, const QTransform &view, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(view);
    // The painter is told what is visible in map units, so the image rectangle goes back through
    // the view: at scale 12, 400 by 300 pixels are about 33 by 25 units.
    map.paint(painter, view.inverted().mapRect(QRectF(image.rect())));
    return image;
}

// Zoomed in, only the part of each country on the screen is drawn: it must look the same as the
// whole countries drawn, with no border along the cut.
TEST(SimpleMapPainter, ZoomedInLooksLikeTheWholeCountriesDrawn)
{
    const auto &asset = SMapWorld::instructionsMercatorJSON();
    const SimpleMap map(asset, Qt::white, CountryBorder {Qt::gray, 0.2}, {});
    const MapAttributes attributes = MapAttributes::fromJson(asset);
    QList<QPainterPath> shapes;
    for (const auto &shape : asset["i"])
        shapes.append(SimpleMapInstruction::fromJson(shape).path(map.size()));
    const QSize size(400, 300);
    struct View {
        double latitude;
        double longitude;
        qreal scale;
    };
    // Central Europe, the Aegean's islands, a coast of Norway, the middle of Russia.
    for (const View view : {View {50, 10, 12}, View {38, 25, 58}, View {63, 8, 75}, View {60, 90, 40}}) {
        SCOPED_TRACE(view.scale);
        const QPointF centre
            = attributes.latLongToPixels({view.latitude, view.longitude}, attributes.mapWidth, attributes.mapHeight);
        // Points pass through these steps from last to first: the centre moves to the origin, is
        // scaled there, and then moves to the middle of the image at (200, 150).
        const QTransform transform = QTransform::fromTranslate(size.width() / 2.0, size.height() / 2.0)
                                         .scale(view.scale, view.scale)
                                         .translate(-centre.x(), -centre.y());
        const QImage drawn = drawing(map, transform, size);
        const QImage plain = plainDrawing(shapes, transform, size);
        int differing = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QColor a = drawn.pixelColor(x, y);
                const QColor b = plain.pixelColor(x, y);
                // A summed difference up to 48 passes as edge smoothing. Real mistakes are far
                // larger: white land against the gray border differs by 281, and against the blue
                // sea by 510.
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 48)
                    ++differing;
            }
        // One pixel in a thousand may differ, here 120 of 120000.
        EXPECT_LE(differing, size.width() * size.height() / 1000);
    }
}

} // namespace
