/*
 * Checks the path from the world map asset to a tap on a country. The asset's shapes are read,
 * their text instructions become painter paths on a canvas of a given size, and SimpleMap
 * registers those paths so that a tap finds the country under it. Tap positions are made by
 * projecting real places, which tests projection, outlines and hit order together. Smaller tests
 * cover malformed shapes, the delayed delivery of gestures and the width of a pen.
 */
#include "app/components/map/map_attributes.h"
#include "app/components/map/simple_map.h"
#include "app/components/map/simple_map_instruction.h"
#include "app/components/map/world_map_asset.h"

#include <QCoreApplication>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The order is the asset's own and not strictly alphabetical: "xk" follows "kr" and "fk" precedes
// "fi". Every piece but the last ends in a space, so that the joined text matches the codes joined
// by spaces.
const char *const assetOrder
    = "ae af al am ao ar at au az ba bd be bf bg bi bj bn bo br bs bt bw by bz ca cd cf cg ch ci cl cm cn co cr cu "
      "cy cz de dj dk do dz ec ee eg eh er es et fk fi fj fr ga gb ge gf gh gl gm gn gq gr gt gw gy hn hr ht hu id "
      "ie il in iq ir is it jm jo jp ke kg kh kp kr xk kw kz la lb lk lr ls lt lu lv ly ma md me mg mk ml mm mn mr "
      "mw mx my mz na nc ne ng ni nl no np nz om pa pe pg ph pl pk pr ps pt py qa ro rs ru rw sa sb sd se si sj sk "
      "sl sn so sr ss sv sy sz td tf tg th tj tl tm tn tr tt tw tz ua ug us uy uz ve vn vu ye za zm zw";

SimpleMapInstruction shape(std::vector<std::string> instructions)
{
    return SimpleMapInstruction {QString(), QStringLiteral("xx"), std::move(instructions)};
}

struct Tap {
    QString code;
    QString name;
};

// The callback keeps the pointer, so the vector must outlive the returned map; the test declares
// it before the map for that reason.
SimpleMap worldMap(std::vector<Tap> *taps)
{
    return SimpleMap(SMapWorld::instructionsMercatorJSON(), Qt::white, CountryBorder {Qt::gray, 0.2},
        [taps](const QString &code, const QString &name, const Gesture &) {
            taps->push_back({code, name});
        });
}

// Projects at the asset's own width and height, which equal the map's size, so the result can
// serve directly as a tap position.
QPointF mapPointOf(double latitude, double longitude)
{
    const MapAttributes attributes = MapAttributes::fromJson(SMapWorld::instructionsMercatorJSON());
    return attributes.latLongToPixels({latitude, longitude}, attributes.mapWidth, attributes.mapHeight);
}

} // namespace

TEST(WorldMapAsset, HoldsEveryCountryOnceInOrderWithNoShapeAcrossTheMap)
{
    const nlohmann::ordered_json &asset = SMapWorld::instructionsMercatorJSON();
    // Equal addresses show that repeated calls hand out one shared document instead of parsing it
    // again.
    EXPECT_EQ(&asset, &SMapWorld::instructionsMercatorJSON());
    EXPECT_EQ(asset["n"], "World Map");
    EXPECT_EQ(asset["g"]["a"], "-169.68,83.68");
    EXPECT_EQ(asset["g"]["b"], "190.3,-55.5");
    QStringList codes;
    for (const auto &item : asset["i"]) {
        const SimpleMapInstruction instruction = SimpleMapInstruction::fromJson(item);
        codes.append(instruction.code);
        EXPECT_TRUE(instruction.name.isEmpty());
        // Stops the test here on an empty list, because front() and back() below require an
        // element.
        ASSERT_FALSE(instruction.instructions.empty());
        EXPECT_EQ(instruction.instructions.front().front(), 'm') << instruction.code.toStdString();
        EXPECT_EQ(instruction.instructions.back(), "c") << instruction.code.toStdString();
        // Each part of a country stays narrow: a ring wrapped around the date line would span the map.
        const QPainterPath path = instruction.path(QSizeF(1, 1));
        // On a canvas of 1 by 1 the limit of 0.5 is half the map's width. It applies to each part
        // separately, since a country's parts may lie far apart.
        for (const QPolygonF &part : path.toSubpathPolygons())
            EXPECT_LT(part.boundingRect().width(), 0.5) << instruction.code.toStdString();
    }
    EXPECT_EQ(codes.join(u' '), QLatin1String(assetOrder));
}

TEST(SimpleMapInstruction, DrawsOutlinesOnTheCanvas)
{
    const QPainterPath path
        = shape({"m0,0", "l0.5,0", "l0.5,1", "c", "m0.75,0.5", "x1,1", "l1,0.5", "c"}).path(QSizeF(200, 100));
    // Closing an outline adds a line back to its start, so the first has 1 + 2 + 1 elements and
    // the second 1 + 1 + 1. Coordinates are fractions of the canvas: "l0.5,1" on 200 by 100 is
    // (100, 100).
    ASSERT_EQ(path.elementCount(), 7);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(0, 0));
    EXPECT_TRUE(path.elementAt(0).isMoveTo());
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(100, 100));
    // "c" closes the outline back to its start.
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(0, 0));
    EXPECT_EQ(QPointF(path.elementAt(4)), QPointF(150, 50));
    EXPECT_EQ(QPointF(path.elementAt(5)), QPointF(200, 50)) << "an unknown letter adds nothing";
    EXPECT_TRUE(shape({"c"}).path(QSizeF(10, 10)).boundingRect().isEmpty()) << "\"c\" alone draws nothing";
}

TEST(SimpleMapInstruction, ACoordinateThatIsNoNumberFailsTheDrawing)
{
    // The faults are a word for y, no comma, a bad second instruction after a good one, x missing,
    // y missing, and an empty instruction.
    const std::vector<std::string> rows[] = {{"m0,north"}, {"m0.5"}, {"l1,2", "mx,1"}, {"m,1"}, {"m1,"}, {""}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.back());
        // Caught by hand because the exact message is checked as well as the type.
        try {
            shape(row).path(QSizeF(10, 10));
            ADD_FAILURE() << "no error";
        } catch (const MapFormatError &error) {
            EXPECT_STREQ(error.what(), "Invalid double");
        }
    }
}

TEST(SimpleMapInstruction, RejectsShapesOfTheWrongKind)
{
    // In turn: no instruction list, a number among the instructions, a number as the code, and no
    // name.
    const auto rows = {R"({"n": "", "u": "fr"})", R"({"n": "", "u": "fr", "i": ["m0,0", 1]})",
        R"({"n": "", "u": 250, "i": []})", R"({"u": "fr", "i": []})"};
    for (const char *row : rows) {
        SCOPED_TRACE(row);
        EXPECT_THROW(SimpleMapInstruction::fromJson(nlohmann::ordered_json::parse(row)), MapFormatError);
    }
}

TEST(SimpleMap, RegistersEachCountryTwiceAndRoutesTapsToTheTopmostOutline)
{
    std::vector<Tap> taps;
    const SimpleMap map = worldMap(&taps);
    EXPECT_EQ(map.size(), QSizeF(1009, 651));
    const auto &shapes = map.shapeHandler().shapes();
    // Each of the 176 countries takes two neighbouring places in the list with the same path. The
    // second, at the odd index, carries the border's width.
    ASSERT_EQ(shapes.size(), 2u * 176u);
    EXPECT_EQ(shapes[0].path, shapes[1].path);
    EXPECT_EQ(shapes[1].paint.widthF(), 0.2);

    struct Row {
        const char *place;
        QPointF position;
        const char *code;
    };
    // Maseru tests more than a plain hit: "ls" comes before "za" in the asset, so "za" lies above
    // it, and the tap reaches "ls" only if the outline of "za" leaves that area out.
    const Row rows[] = {
        {"Paris", mapPointOf(48.8566, 2.3522), "fr"},
        {"Maseru, a country within a country", mapPointOf(-29.31, 27.48), "ls"},
        {"Johannesburg", mapPointOf(-26.2, 28.05), "za"},
        {"French Guiana", mapPointOf(4.0, -53.0), "gf"},
        {"Svalbard", mapPointOf(78.2, 15.6), "sj"},
        {"Pristina", mapPointOf(42.66, 21.17), "xk"},
        {"Fiji, across the date line", mapPointOf(-16.6, 179.4), "fj"},
        {"Chukotka", mapPointOf(66.0, 175.0), "ru"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.place);
        taps.clear();
        const auto taken = map.shapeHandler().handleGestureEvent({GestureType::onTapUp, row.position});
        // Must hold before the index is read, since a tap that meets no shape gives no value.
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(*taken % 2, 1u) << "the outline registration lies on top";
        // One tap calls back once, although both registrations of the country cover the position.
        ASSERT_EQ(taps.size(), 1u);
        EXPECT_EQ(taps[0].code, QLatin1String(row.code));
    }

    taps.clear();
    // Latitude 0, longitude -30 is open sea: no shape is taken and no callback runs.
    EXPECT_FALSE(map.shapeHandler().handleGestureEvent({GestureType::onTapUp, mapPointOf(0, -30)}).has_value());
    EXPECT_TRUE(taps.empty()) << "the Atlantic is no country";
}

TEST(CanvasTouchDetector, DeliversLaterAndOnlyToTheLastListener)
{
    CanvasTouchDetector detector;
    QList<QPointF> first;
    QList<QPointF> second;
    detector.subscribe([&first](const Gesture &gesture) { first.append(gesture.position); });
    detector.subscribe([&second](const Gesture &gesture) { second.append(gesture.position); });
    detector.publish({GestureType::onTapUp, QPointF(3, 4)});
    // Checked before events are processed: a published gesture waits in the event loop, so the
    // listener has received nothing yet.
    EXPECT_TRUE(second.isEmpty()) << "delivered after the tap's own handling";
    QCoreApplication::processEvents();
    // The second subscription replaced the first, which therefore stays empty even after delivery.
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(second, QList<QPointF> {QPointF(3, 4)});
}

TEST(PathShape, AZeroWidthPaintBecomesATinyOne)
{
    // Qt draws a pen of width 0 one pixel wide at any zoom. The stored width of 0.001 scales with
    // the map instead.
    const PathShape shape(QPainterPath(), QPen(Qt::black, 0), {});
    EXPECT_EQ(shape.paint.widthF(), 0.001);
}
