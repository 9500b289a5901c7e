/*
 * Drives a shown map widget with synthetic clicks, drags, wheel turns and key presses, then checks
 * its view transform, its markers, what it paints and the taps it reports. The fixture builds a
 * new 1280 × 800 map for each test and records the taps in two lists. Tests hand over nodes, read
 * back where the markers landed and aim their input there; such positions hold only until the view
 * or the nodes change. The expected offsets depend on the window size and the 1009 × 651 map.
 */
#include "app/components/map/vt_map.h"
#include "app/components/vt_theme.h"
#include "i18n/locale_settings.h"
#include "support/click_at.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Map units per degree of longitude on the asset's 1009-unit-wide map.
constexpr double unitsPerDegree = 1009 / 359.98;

// Counts the paint events sent to `widget` from construction on, by watching them as an event
// filter.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False passes the event on to the widget; true would swallow the paint.
        return false;
    }
};

class VTMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        map.resize(1280, 800);
        map.setOnNodeTap([this](const QString &id) { nodeTaps.append(id); });
        map.setOnGroupTap([this](const QStringList &ids) { groupTaps.append(ids); });
        map.show();
        // A fatal failure here makes googletest skip the test body, so no input goes to a window
        // that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));
    }

    // Marker coordinates are widget pixels already, so `view()` must not be applied to them again.
    QPointF screenOf(const MapPoint &point) const { return {point.x, point.y}; }

    // Shows `others` and one more node, labelled `label`, whose marker lands on `target`; gives where
    // it landed.
    QPointF placeNode(const QList<MapNode> &others, const QString &label, QPointF target)
    {
        const auto place = [&](double lat, double lng) {
            map.setNodes(others + QList<MapNode> {{lat, lng, label, QStringLiteral("placed")}});
            QList<MapPoint> all = map.markers().points;
            for (const MapPointGroup &group : map.markers().groups)
                all += group.points;
            const auto placed = std::find_if(all.cbegin(), all.cend(),
                [](const MapPoint &point) { return point.node.id == QStringLiteral("placed"); });
            return QPointF(placed->x, placed->y);
        };
        // Screen x grows with the longitude, screen y falls as the latitude rises.
        double south = -80, north = 80, west = -180, east = 180;
        // Bisects both axes at once, relying only on the directions above and on no projection
        // formula. Fifty halvings shrink 360 degrees to about 3e-13, far below a pixel. A target
        // out of reach ends at a bound, so callers check where the node landed.
        for (int step = 0; step < 50; ++step) {
            const QPointF at = place((south + north) / 2, (west + east) / 2);
            (at.y() > target.y() ? south : north) = (south + north) / 2;
            (at.x() < target.x() ? west : east) = (west + east) / 2;
        }
        return place((south + north) / 2, (west + east) / 2);
    }

    // Pixels dark enough to be the text of a label; the countries, their borders and the sea are light.
    int labelTextPixels(QRect area)
    {
        const QImage drawn = map.grab().toImage();
        int dark = 0;
        // `bottom()` and `right()` of a QRect are inclusive: QRect(4, 370, 80, 40) covers x 4 to
        // 83 and y 370 to 409.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                dark += drawn.pixelColor(x, y).value() < 100 ? 1 : 0;
        }
        return dark;
    }

    void tap(QPointF position) { clickAt(&map, position.toPoint()); }

    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(&map, Qt::LeftButton, {}, from);
        QTest::mouseMove(&map, (from + to) / 2);
        QTest::mouseMove(&map, to);
        QTest::mouseRelease(&map, Qt::LeftButton, {}, to);
    }

    void wheel(QPointF position, QPoint angleDelta, QPoint pixelDelta = {})
    {
        // One wheel notch is an `angleDelta` of 120; a trackpad scroll is imitated by an empty
        // angle and a `pixelDelta`. `sendEvent` delivers at once, so the new view can be read on
        // return.
        QWheelEvent event(position, map.mapToGlobal(position), pixelDelta, angleDelta, Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(&map, &event);
    }

    VTMap map;
    QStringList nodeTaps;
    QList<QStringList> groupTaps;
};

// Nodes in central Europe, where the initial view looks.
const QList<MapNode> europe = {
    {50.11, 8.68, QStringLiteral("Pu1"), QStringLiteral("frankfurt")},
    {50.11, 8.68 + 4 / unitsPerDegree, QString(), QStringLiteral("frankfurt-east")},
    {48.86, 2.35, QStringLiteral("Master"), QStringLiteral("paris")},
};

} // namespace

TEST_F(VTMapTest, StartsAtTheInitialView)
{
    // Screen is 4 × map + offset, so the widget's centre (640, 400) shows map point (580, 325):
    // (640 + 1680) / 4 and (400 + 900) / 4.
    EXPECT_EQ(map.view(), QTransform(4, 0, 0, 4, -1680, -900));
    EXPECT_TRUE(map.markers().groups.isEmpty());
    EXPECT_TRUE(map.markers().points.isEmpty());
    EXPECT_EQ(map.focusPolicy(), Qt::StrongFocus);
}

TEST_F(VTMapTest, GroupsNearbyNodesAndSplitsThemWhenZoomedIn)
{
    map.setNodes(europe);
    ASSERT_EQ(map.markers().groups.size(), 1);
    const MapPointGroup &group = map.markers().groups[0];
    EXPECT_EQ(group.countText, QStringLiteral("2"));
    EXPECT_EQ(group.label, QStringLiteral("Pu1"));
    EXPECT_NEAR(group.points[1].x - group.points[0].x, 16, 1e-6);
    ASSERT_EQ(map.markers().points.size(), 1);
    EXPECT_EQ(map.markers().points[0].label, QStringLiteral("Master"));

    // The Frankfurt nodes lie 4 map units apart, 16 pixels at scale 4. One notch raises the scale
    // to 5 and the gap to 20 pixels, enough to split the group.
    wheel(QPointF(group.x, group.y), QPoint(0, 120));
    EXPECT_TRUE(map.markers().groups.isEmpty());
    EXPECT_EQ(map.markers().points.size(), 3);
}

TEST_F(VTMapTest, TapsReachTheTopmostMarker)
{
    map.setNodes(europe);
    const MapPointGroup group = map.markers().groups[0];
    const MapPoint paris = map.markers().points[0];

    tap(screenOf(paris) + QPointF(5, -5));
    EXPECT_EQ(nodeTaps, QStringList {QStringLiteral("paris")});
    tap(QPointF(group.x + 15, group.y + 15));
    ASSERT_EQ(groupTaps.size(), 1);
    EXPECT_EQ(groupTaps[0], (QStringList {QStringLiteral("frankfurt"), QStringLiteral("frankfurt-east")}));
    tap(screenOf(paris) + QPointF(0, 40));
    EXPECT_EQ(nodeTaps.size(), 1);
    EXPECT_EQ(groupTaps.size(), 1);

    map.setNodes({});
    EXPECT_TRUE(map.markers().groups.isEmpty());
    EXPECT_TRUE(map.markers().points.isEmpty());
    tap(screenOf(paris));
    EXPECT_EQ(nodeTaps.size(), 1);
}

TEST_F(VTMapTest, LabelsLieAboveEveryMarker)
{
    map.setNodes(europe);
    ASSERT_EQ(map.markers().groups.size(), 1);
    const MapPointGroup group = map.markers().groups[0];
    ASSERT_EQ(group.label, QStringLiteral("Pu1"));
    // The group's label stands to its upper right; a lone node lies right under it.
    const QPointF underLabel(group.x + 32, group.y - 18);
    // Puts an unlabelled marker right where the group's label is drawn. Were markers painted after
    // labels, the pixel there would have the marker colour.
    const QPointF probe = placeNode(europe, QString(), underLabel);
    ASSERT_NEAR(probe.x(), underLabel.x(), 0.5);
    ASSERT_NEAR(probe.y(), underLabel.y(), 0.5);
    // The probe must stay out of the group, or no marker of its own would lie under the label.
    ASSERT_EQ(map.markers().groups.size(), 1);
    ASSERT_EQ(map.markers().points.size(), 2);

    const QImage drawn = map.grab().toImage();
    EXPECT_NE(drawn.pixelColor(underLabel.toPoint()), QColor(Theme::mapMarker));
}

TEST_F(VTMapTest, AMarkerBeyondTheEdgeLeavesNoPieceOfItsLabel)
{
    // Inside the focus ring along the edge.
    const QRect besideTheEdge(4, 370, 80, 40);
    // Proves first that the label darkens this strip while its marker is at x = 30; otherwise the
    // zero below could come from looking in the wrong place.
    placeNode({}, QStringLiteral("Zurazavu"), QPointF(30, 400));
    ASSERT_GT(labelTextPixels(besideTheEdge), 0);

    const QPointF beyond = placeNode({}, QStringLiteral("Zurazavu"), QPointF(-20, 400));
    ASSERT_NEAR(beyond.x(), -20, 0.5);
    EXPECT_EQ(labelTextPixels(besideTheEdge), 0);
}

TEST_F(VTMapTest, ANodeBeyondThePolesIsLeftOffTheMap)
{
    // Latitude 100 does not exist, yet the node keeps its entry in the marker list, so Paris is at
    // index 1. Painting and hit testing have to cope with it.
    map.setNodes({{100, 10, QStringLiteral("Pu1"), QStringLiteral("nowhere")}, europe[2]});
    ASSERT_EQ(map.markers().points.size(), 2);
    EXPECT_FALSE(map.grab().isNull());
    tap(screenOf(map.markers().points[1]));
    EXPECT_EQ(nodeTaps, QStringList {QStringLiteral("paris")});
}

TEST_F(VTMapTest, DraggingPansWithoutTapping)
{
    map.setNodes(europe);
    const QPointF paris = screenOf(map.markers().points[0]);
    // Starts on a marker, where a drag mistaken for a click would report a tap. The offsets gain
    // the distance dragged: -1680 - 200 = -1880.
    drag(paris.toPoint(), paris.toPoint() + QPoint(-200, 100));
    EXPECT_EQ(map.view().m11(), 4);
    EXPECT_EQ(map.view().dx(), -1880);
    EXPECT_EQ(map.view().dy(), -800);
    EXPECT_TRUE(nodeTaps.isEmpty());
    EXPECT_EQ(screenOf(map.markers().points[0]), paris + QPointF(-200, 100));

    // The map's edge stops at the widget's edge however far it is dragged.
    drag(QPoint(10, 10), QPoint(1270, 790));
    // Each drag covers (1260, 780): from (-1880, -800) the first reaches (-620, -20), and the
    // second would pass 0, where the offset is held.
    drag(QPoint(10, 10), QPoint(1270, 790));
    EXPECT_EQ(map.view().dx(), 0);
    EXPECT_EQ(map.view().dy(), 0);
    // At scale 4 the map measures 4036 × 2604 pixels, so the offsets end at -2756 and -1804. Two
    // drags reach only -2520 and -1560; the third meets both limits.
    drag(QPoint(1270, 790), QPoint(10, 10));
    drag(QPoint(1270, 790), QPoint(10, 10));
    drag(QPoint(1270, 790), QPoint(10, 10));
    EXPECT_EQ(map.view().dx(), 1280 - 4 * 1009);
    EXPECT_EQ(map.view().dy(), 800 - 4 * 651);
}

TEST_F(VTMapTest, ZoomsAroundThePointerWithinItsScaleRange)
{
    const QPointF pointer(300, 200);
    const QPointF under = map.view().inverted().map(pointer);
    wheel(pointer, QPoint(0, 240));
    EXPECT_NEAR(map.view().m11(), 4 * 1.25 * 1.25, 1e-9);
    EXPECT_NEAR(map.view().map(under).x(), pointer.x(), 1e-9);
    EXPECT_NEAR(map.view().map(under).y(), pointer.y(), 1e-9);

    // 100 pixels of scroll undo the two notches: 6.25 / 1.25² = 4.
    wheel(pointer, {}, QPoint(0, -100));
    EXPECT_NEAR(map.view().m11(), 4, 1e-9) << "a trackpad scroll zooms too";

    for (int notch = 0; notch < 40; ++notch)
        wheel(pointer, QPoint(0, 120));
    // Without a limit 40 notches would pass 30,000; the scale is held at exactly 75.
    EXPECT_EQ(map.view().m11(), 75);
    for (int notch = 0; notch < 40; ++notch)
        wheel(pointer, QPoint(0, -120));
    EXPECT_EQ(map.view().m11(), 1);
    // At scale 1 the map is smaller than the widget, so it is centred, with margins of 135.5 and
    // 74.5 pixels.
    EXPECT_EQ(map.view().map(QPointF(1009, 651) / 2), QPointF(640, 400)) << "the whole world sits in the middle";
}

TEST_F(VTMapTest, KeysZoomPanAndReset)
{
    map.setFocus();
    QTest::keyClick(&map, Qt::Key_Plus);
    EXPECT_NEAR(map.view().m11(), 5, 1e-9);
    QTest::keyClick(&map, Qt::Key_Minus);
    QTest::keyClick(&map, Qt::Key_Minus);
    EXPECT_NEAR(map.view().m11(), 3.2, 1e-9);
    const QTransform zoomed = map.view();
    // Left looks further west, which shifts the map to the right, so `dx` grows; Up raises `dy`
    // likewise.
    QTest::keyClick(&map, Qt::Key_Left);
    EXPECT_GT(map.view().dx(), zoomed.dx());
    QTest::keyClick(&map, Qt::Key_Up);
    EXPECT_GT(map.view().dy(), zoomed.dy());
    QTest::keyClick(&map, Qt::Key_0);
    EXPECT_EQ(map.view(), QTransform(4, 0, 0, 4, -1680, -900));
}

TEST_F(VTMapTest, TabWalksThroughTheMarkersAndEnterTapsOne)
{
    map.setNodes(europe);
    map.setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(map.focusedMarker().isEmpty()) << "the map itself comes first";
    QTest::keyClick(&map, Qt::Key_Tab);
    EXPECT_EQ(map.focusedMarker(), (QStringList {QStringLiteral("frankfurt"), QStringLiteral("frankfurt-east")}));
    QTest::keyClick(&map, Qt::Key_Return);
    ASSERT_EQ(groupTaps.size(), 1);
    QTest::keyClick(&map, Qt::Key_Tab);
    EXPECT_EQ(map.focusedMarker(), QStringList {QStringLiteral("paris")});
    // Zoomed in, the group splits; the focus stays with the marker that holds the node.
    wheel(QPointF(640, 400), QPoint(0, 240));
    EXPECT_EQ(map.focusedMarker(), QStringList {QStringLiteral("paris")});
    QTest::keyClick(&map, Qt::Key_Space);
    EXPECT_EQ(nodeTaps, QStringList {QStringLiteral("paris")});
    // The split leaves three stops, with frankfurt-east just before Paris, so one step back lands
    // there.
    QTest::keyClick(&map, Qt::Key_Backtab);
    EXPECT_EQ(map.focusedMarker(), QStringList {QStringLiteral("frankfurt-east")});
    QTest::keyClick(&map, Qt::Key_Tab);
    QTest::keyClick(&map, Qt::Key_Tab);
    EXPECT_TRUE(map.focusedMarker().isEmpty()) << "past the last marker the focus leaves the markers";
}

TEST_F(VTMapTest, ShownAnewStartsFromTheInitialView)
{
    wheel(QPointF(100, 100), QPoint(0, 360));
    map.hide();
    map.show();
    EXPECT_EQ(map.view(), QTransform(4, 0, 0, 4, -1680, -900));
}

TEST_F(VTMapTest, AnIdleMapPaintsNothing)
{
    map.setNodes(europe);
    // Lets the paints caused by showing the map and setting its nodes pass before counting starts.
    QTest::qWait(50);
    PaintCounter paints(&map);
    QTest::qWait(500);
    EXPECT_EQ(paints.count, 0);
    // The same nodes again, as a periodic refresh hands them over, change nothing on the screen.
    map.setNodes(europe);
    QTest::qWait(100);
    EXPECT_EQ(paints.count, 0);
    map.setNodes({});
    QTest::qWait(100);
    // Exactly one: the change is drawn once, with no animation after it.
    EXPECT_EQ(paints.count, 1);
}

TEST_F(VTMapTest, ItsNameFollowsTheLanguage)
{
    EXPECT_EQ(map.accessibleName(), QStringLiteral("World map"));
    EXPECT_FALSE(map.accessibleDescription().isEmpty());
    LocaleSettings::instance().setLocaleRaw(QStringLiteral("de"));
    EXPECT_EQ(map.accessibleName(), QStringLiteral("Weltkarte"));
    // The settings object is shared by the whole process, so the language is put back for later
    // tests. The checks above are non-fatal, so this line runs even when one fails.
    LocaleSettings::instance().setLocaleRaw(QStringLiteral("en"));
    EXPECT_EQ(map.accessibleName(), QStringLiteral("World map"));
}
