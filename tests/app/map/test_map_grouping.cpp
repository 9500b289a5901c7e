/*
 * Checks that nearby map points merge into groups, by comparing the fast grouping with a direct
 * quadratic one. Both results are turned into text that holds group order, member order, averages
 * and labels, so one string comparison covers them all. Hand-written cases first confirm both
 * versions against known answers; random layouts then use the direct version as the reference. The
 * last test covers the equality of nodes, which depends on place alone.
 */
#include "app/components/map/map_markers.h"
#include "direct_grouping.h"

#include <QPointF>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

constexpr double threshold = 17;

// MapNode takes latitude before longitude, hence y before x. The point's own x and y are the
// position that grouping measures.
MapPoint pointAt(double x, double y, const QString &label = QString(), const QString &id = QString())
{
    return MapPoint {MapNode {y, x, label, id}, x, y, label};
}

QString describe(const MapMarkers &markers)
{
    QString text;
    for (const MapPointGroup &group : markers.groups) {
        // Seventeen significant digits tell any two different finite doubles apart, so equal text
        // means equal averages; 1e300 therefore prints as 1.0000000000000001e+300.
        text += QStringLiteral("group %1 at %2,%3 \"%4\":")
                    .arg(group.countText)
                    .arg(group.x, 0, 'g', 17)
                    .arg(group.y, 0, 'g', 17)
                    .arg(group.label);
        for (const MapPoint &point : group.points)
            text += QLatin1Char(' ') + point.node.id;
        text += QLatin1Char('\n');
    }
    for (const MapPoint &point : markers.points)
        text += QStringLiteral("point %1\n").arg(point.node.id);
    return text;
}

// Works on its own copy and names each point by its index, so even points at the same place can be
// told apart in the description.
QList<MapPoint> numbered(QList<MapPoint> points)
{
    for (qsizetype index = 0; index < points.size(); ++index)
        points[index].node.id = QString::number(index);
    return points;
}

} // namespace

TEST(MapGrouping, PartsOfThePicture)
{
    struct Row {
        const char *name;
        QList<MapPoint> points;
        const char *expected;
    };
    // Members are listed as they are reached, not by index. With points at 0, 20 and 10, point 0
    // reaches only point 2, which then reaches point 1: "0 2 1", centred at 30 / 3 = 10. Positions
    // that are NaN or infinite never join, even with their equals, because the distance becomes
    // NaN and every comparison with it is false. Two points at 1e300 have distance 0 and do join.
    const Row rows[] = {
        {"16 apart: one group centred between them", {pointAt(100, 100), pointAt(116, 100)},
            "group 2 at 108,100 \"\": 0 1\n"},
        {"more than 17 apart: two dots", {pointAt(100, 100), pointAt(117.5, 100)}, "point 0\npoint 1\n"},
        {"exactly 17 apart: still a group", {pointAt(0, 0), pointAt(8, 15)}, "group 2 at 4,7.5 \"\": 0 1\n"},
        {"a chain of three 10 apart is one group", {pointAt(0, 0), pointAt(20, 0), pointAt(10, 0)},
            "group 3 at 10,0 \"\": 0 2 1\n"},
        {"only non-empty labels are joined",
            {pointAt(0, 0, QStringLiteral("Pu1")), pointAt(5, 0), pointAt(10, 0, QStringLiteral("Master"))},
            "group 3 at 5,0 \"Pu1, Master\": 0 1 2\n"},
        {"members in the order they were gathered",
            {pointAt(0, 0), pointAt(30, 0), pointAt(15, 0), pointAt(100, 100), pointAt(-15, 0)},
            "group 4 at 7.5,0 \"\": 0 2 4 1\npoint 3\n"},
        {"positions off every screen stay single",
            {pointAt(std::nan(""), 0), pointAt(std::nan(""), 0), pointAt(std::numeric_limits<double>::infinity(), 0),
                pointAt(std::numeric_limits<double>::infinity(), 0)},
            "point 0\npoint 1\npoint 2\npoint 3\n"},
        {"far-off duplicates still meet", {pointAt(1e300, -1e300), pointAt(5, 5), pointAt(1e300, -1e300)},
            "group 2 at 1.0000000000000001e+300,-1.0000000000000001e+300 \"\": 0 2\npoint 1\n"},
        {"no points, no markers", {}, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<MapPoint> points = numbered(row.points);
        EXPECT_EQ(describe(groupMapPoints(points, threshold)).toStdString(), row.expected);
        // The direct version must meet the same expectations, which is what entitles it to serve
        // as the reference for random points.
        EXPECT_EQ(describe(groupMapPointsDirectly(points, threshold)).toStdString(), row.expected);
    }
}

TEST(MapGrouping, GroupIdsFollowTheGroupsOrder)
{
    const QList<MapPoint> points = {pointAt(0, 0, {}, QStringLiteral("a")), pointAt(50, 0, {}, QStringLiteral("b")),
        pointAt(10, 0, {}, QStringLiteral("c"))};
    const MapMarkers markers = groupMapPoints(points, threshold);
    // Points 0 and 10 join, while the one at 50 is 40 from its nearest neighbour. The ids
    // therefore skip "b".
    ASSERT_EQ(markers.groups.size(), 1);
    EXPECT_EQ(markers.groups[0].ids(), (QStringList {QStringLiteral("a"), QStringLiteral("c")}));
}

// The grid must give exactly what the plain definition gives: the same groups, members in the same
// order, the same averages to the last bit, the same single points.
TEST(MapGrouping, MatchesThePlainDefinitionOnRandomPoints)
{
    // The fixed seed repeats the same points in every run with the same standard library. All
    // layouts draw from this one generator, so adding a draw or reordering layouts changes the
    // points that follow.
    std::mt19937 random(20261218);
    struct Layout {
        const char *name;
        std::function<MapPoint()> next;
    };
    std::uniform_real_distribution<double> screen(-100, 1400);
    // Offsets up to 25 each way put some members of a cluster within 17 of each other and others
    // beyond it, so clusters join only in part.
    std::uniform_real_distribution<double> near(-25, 25);
    std::uniform_int_distribution<int> lattice(0, 40);
    std::uniform_int_distribution<int> centres(0, 9);
    std::uniform_real_distribution<double> deepZoom(-40000, 80000);
    QList<QPointF> clusterCentres;
    QList<QPointF> farCentres;
    for (int index = 0; index < 10; ++index) {
        clusterCentres.append(QPointF(screen(random), screen(random)));
        farCentres.append(QPointF(deepZoom(random), deepZoom(random)));
    }
    QList<MapPoint> earlier;
    const Layout layouts[] = {
        {"spread", [&] { return pointAt(screen(random), screen(random)); }},
        {"clustered",
            [&] {
                const QPointF centre = clusterCentres[centres(random)];
                return pointAt(centre.x() + near(random), centre.y() + near(random));
            }},
        // Spread far beyond the screen, as the nodes are when zoomed in deep.
        {"clustered across a deep zoom",
            [&] {
                const QPointF centre = farCentres[centres(random)];
                return pointAt(centre.x() + near(random), centre.y() + near(random));
            }},
        // Points on a 17-pixel lattice lie exactly at the threshold from their neighbours.
        {"exactly 17 apart", [&] { return pointAt(17.0 * lattice(random), 17.0 * lattice(random)); }},
        {"with duplicates",
            [&] {
                // About one draw in three repeats an earlier point. The emptiness test must come
                // first, since the remainder by a size of 0 is undefined.
                if (!earlier.isEmpty() && random() % 3 == 0)
                    return earlier[qsizetype(random() % quint32(earlier.size()))];
                // Dividing by 4 packs the points into -25..350, where groups grow large.
                earlier.append(pointAt(screen(random) / 4, screen(random) / 4));
                return earlier.last();
            }},
    };
    for (const Layout &layout : layouts) {
        for (const int count : {2, 10, 60, 300, 1500}) {
            SCOPED_TRACE(std::string(layout.name) + " " + std::to_string(count));
            QList<MapPoint> points;
            // Repeats may come only from the list being built, not from the previous count's
            // points.
            earlier.clear();
            for (int index = 0; index < count; ++index)
                points.append(layout.next());
            points = numbered(points);
            const MapMarkers fast = groupMapPoints(points, threshold);
            EXPECT_EQ(describe(fast), describe(groupMapPointsDirectly(points, threshold)));
            // Guards against a comparison that passes because nothing was grouped. Small lists may
            // hold no group, but with 1500 points even the "spread" layout gives each point about
            // 0.6 others within 17.
            EXPECT_FALSE(fast.groups.isEmpty() && count == 1500) << "the layout exercises grouping";
        }
    }
}

// Latitude and longitude alone decide equality; label and id are ignored. Equal nodes must also
// hash alike, or the set below would keep three entries instead of two.
TEST(MapNode, IsItsPlace)
{
    const MapNode paris {48.86, 2.35, QStringLiteral("Master"), QStringLiteral("a")};
    const MapNode samePlace {48.86, 2.35, QString(), QStringLiteral("b")};
    const MapNode elsewhere {48.86, 2.36, QStringLiteral("Master"), QStringLiteral("a")};
    EXPECT_EQ(paris, samePlace);
    EXPECT_EQ(qHash(paris), qHash(samePlace));
    EXPECT_NE(paris, elsewhere);
    EXPECT_EQ((QSet<MapNode> {paris, samePlace, elsewhere}).size(), 2);
}
