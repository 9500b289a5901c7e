/*
 * Checks how the map's geometry is read from JSON and how places are projected to pixels. The
 * asset is parsed once and shared by the tests that need real figures, while the rejection test
 * feeds in small broken documents. The projection is checked at the corners, around the date line
 * and beyond the bounds.
 */
#include "app/components/map/map_attributes.h"
#include "app/components/map/world_map_asset.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const MapAttributes &worldMap()
{
    static const MapAttributes attributes = MapAttributes::fromJson(SMapWorld::instructionsMercatorJSON());
    return attributes;
}

} // namespace

TEST(MapAttributes, ReadsTheAssetsGeometry)
{
    const MapAttributes &map = worldMap();
    EXPECT_EQ(map.mapWidth, 1009.0);
    EXPECT_EQ(map.mapHeight, 651.0);
    // The asset writes longitude first ("-169.68,83.68"), while LatLong takes latitude first, so
    // reading a corner must swap the two.
    EXPECT_EQ(map.topLeft, (LatLong {83.68, -169.68}));
    EXPECT_EQ(map.bottomRight, (LatLong {-55.5, 190.3}));
    EXPECT_DOUBLE_EQ(map.aspectRatio(), 651.0 / 1009.0);
    EXPECT_EQ(map.toString(),
        QStringLiteral("MapAttributes(mapWidth: 1009.0, mapHeight: 651.0, topLeft: LatLong(latitude: 83.68, longitude: "
                       "-169.68), bottomRight: LatLong(latitude: -55.5, longitude: 190.3), aspectRatio: "
                       "0.645193260654113)"));
}

TEST(MapAttributes, RejectsAnAssetWithoutItsGeometry)
{
    // Each row breaks one thing: no width, a width given as text, no geometry, one corner missing,
    // a corner that is no number, and an array where an object belongs.
    const auto rows = {
        R"({"h": 1, "g": {"a": "0,0", "b": "1,1"}})",
        R"({"w": "1009", "h": 1, "g": {"a": "0,0", "b": "1,1"}})",
        R"({"w": 1, "h": 1})",
        R"({"w": 1, "h": 1, "g": {"a": "0,0"}})",
        R"({"w": 1, "h": 1, "g": {"a": "0,0", "b": "east,1"}})",
        R"([1, 2])",
    };
    for (const char *row : rows) {
        SCOPED_TRACE(row);
        EXPECT_THROW(MapAttributes::fromJson(nlohmann::ordered_json::parse(row)), MapFormatError);
    }
}

TEST(MapAttributes, MercatorOrdinate)
{
    EXPECT_NEAR(mercatorYProject(0), 0, 1e-15);
    // The ordinate is ln(tan(45° + latitude / 2)): for 45 that is ln(tan 67.5°) = ln 2.4142 =
    // 0.8814.
    EXPECT_NEAR(mercatorYProject(45), 0.8814, 1e-4);
    EXPECT_NEAR(mercatorYProject(-45), -0.8814, 1e-4);
}

TEST(MapAttributes, ProjectsCornersAndTheDateLine)
{
    const MapAttributes &map = worldMap();
    const double width = 1009;
    const double height = 651;
    struct Row {
        LatLong point;
        double x;
        double y;
    };
    // The map spans 190.3 + 169.68 = 359.98 degrees. Longitude -175 becomes 185, so x is 354.68 /
    // 359.98 * 1009, about 994, whereas -180 stays as it is and gives about -29.
    const Row rows[] = {
        {{83.68, -169.68}, 0, 0},
        {{-55.5, 190.3}, width, height},
        // West of the left edge but east of the date line: continues past 180 on the right.
        {{83.68, -175}, (185 + 169.68) / 359.98 * width, 0},
        // The date line itself is not moved, and lands left of the map.
        {{83.68, -180}, (-180 + 169.68) / 359.98 * width, 0},
        {{83.68, 180}, (180 + 169.68) / 359.98 * width, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.point.toString().toStdString());
        const QPointF position = map.latLongToPixels(row.point, width, height);
        EXPECT_NEAR(position.x(), row.x, 1e-9);
        EXPECT_NEAR(position.y(), row.y, 1e-9);
    }
    EXPECT_GT(map.latLongToPixels({0, -175}, width, height).x(), 0.98 * width);
    // Beyond the bounds nothing is clamped.
    EXPECT_LT(map.latLongToPixels({-70, 0}, width, height).y(), 2 * height);
    // Latitude -70 lies south of the bottom edge at -55.5 and lands at about 1.14 times the
    // height.
    EXPECT_GT(map.latLongToPixels({-70, 0}, width, height).y(), height);
}
