/*
 * Draws the map with the built-in scenario's nodes and saves it at four points of one session: as
 * opened, zoomed out, zoomed in on a group and with keyboard focus moved. Each step starts from
 * the view the last one left. Every picture is saved by saveScreenshot and once more at double
 * pixel density.
 */
#include "app/components/map/vt_map.h"
#include "scenario.h"
#include "ui/screenshot.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// The stand-in daemon's nodes, five of them labelled with the roles of a route.
QList<MapNode> simulatedNodes()
{
    const QStringList roles = {QStringLiteral("Pu1"), QStringLiteral("Pu2"), QStringLiteral("Slave"),
        QStringLiteral("Master"), QStringLiteral("Zurazavu")};
    const std::vector<qsizetype> labelled = {0, 3, 7, 12, 20};
    const Scenario scenario = Scenario::builtIn();
    QList<MapNode> nodes;
    for (const ScenarioNode &entry : scenario.nodes())
        nodes.append(MapNode {entry.node.lat, entry.node.lng, QString(), entry.node.id});
    // The indexes ascend, so the loop can stop at the first one out of range. With 13 nodes, 0, 3,
    // 7 and 12 get a label and 20 does not.
    for (std::size_t role = 0; role < labelled.size() && labelled[role] < nodes.size(); ++role)
        nodes[labelled[role]].label = roles[qsizetype(role)];
    return nodes;
}

void wheel(VTMap &map, QPointF position, int notches)
{
    // Qt counts 120 units per wheel notch, so -20 notches become one event of -2400.
    QWheelEvent event(position, map.mapToGlobal(position), {}, QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(&map, &event);
}

// Saves the map as a screen of twice the pixel density shows it.
void saveAtRatioTwo(QWidget *widget, const QString &name)
{
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    widget->render(&image);
    const QDir dir(QStringLiteral(VELTRANE_SCREENSHOT_DIR));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(image.save(dir.filePath(name + QStringLiteral("@2x.png"))));
}

void save(VTMap &map, const QString &name)
{
    // saveScreenshot puts the window's size back before it returns, so a map of 1280 × 800 gives a
    // second picture of 2560 × 1600 pixels.
    saveScreenshot(&map, name);
    saveAtRatioTwo(&map, name);
}

} // namespace

TEST(ScreenshotMap, InitialWholeWorldAndOneGroup)
{
    VTMap map;
    map.resize(1280, 800);
    map.setNodes(simulatedNodes());
    map.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));
    map.clearFocus();
    save(map, QStringLiteral("map_initial"));

    wheel(map, QPointF(640, 400), -20);
    save(map, QStringLiteral("map_whole_world"));

    ASSERT_FALSE(map.markers().groups.isEmpty());
    // first() needs a list that is not empty, hence the check above. The group is copied, so its
    // position does not depend on what zooming does to the list.
    const MapPointGroup group = map.markers().groups.first();
    wheel(map, QPointF(group.x, group.y), 9);
    save(map, QStringLiteral("map_group_zoomed"));

    map.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&map, Qt::Key_Tab);
    QTest::keyClick(&map, Qt::Key_Tab);
    save(map, QStringLiteral("map_marker_in_focus"));
}
