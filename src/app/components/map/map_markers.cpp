#include "app/components/map/map_markers.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Buckets the points by squares a little wider than the grouping distance, so that every point
// within the distance of another lies in the same square or one of the eight around it.
class PointGrid {
public:
    PointGrid(const QList<MapPoint> &points, double distance)
        : m_cellSize(distance + 1)
    {
        m_cellOfPoint.reserve(std::size_t(points.size()));
        for (qsizetype index = 0; index < points.size(); ++index) {
            const MapPoint &point = points[index];
            // A point off every finite position is never within any distance: it needs no square.
            if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
                m_cellOfPoint.push_back(-1);
                continue;
            }
            const qint64 key = keyOf(cellOf(point.x), cellOf(point.y));
            auto cell = m_cellByKey.find(key);
            if (cell == m_cellByKey.end()) {
                cell = m_cellByKey.insert(key, qsizetype(m_cells.size()));
                m_cells.emplace_back();
            }
            m_cells[std::size_t(*cell)].push_back(int(index));
            m_cellOfPoint.push_back(*cell);
        }
    }

    bool isBucketed(qsizetype index) const { return m_cellOfPoint[std::size_t(index)] >= 0; }

    // Appends the not yet placed points of the nine squares around `point` to `found`, dropping
    // placed points from the squares on the way so that no square is walked through twice for them.
    void collectAround(const MapPoint &point, const std::vector<bool> &placed, std::vector<int> &found)
    {
        const qint32 column = cellOf(point.x);
        const qint32 row = cellOf(point.y);
        for (qint64 dx = -1; dx <= 1; ++dx) {
            for (qint64 dy = -1; dy <= 1; ++dy) {
                const auto cell = m_cellByKey.constFind(keyOf(clamped(column + dx), clamped(row + dy)));
                if (cell == m_cellByKey.constEnd())
                    continue;
                std::vector<int> &members = m_cells[std::size_t(*cell)];
                std::erase_if(members, [&placed](int member) { return placed[std::size_t(member)]; });
                found.insert(found.end(), members.begin(), members.end());
            }
        }
    }

private:
    // Far-off coordinates share the outermost squares; clamping keeps neighbours in adjacent ones.
    static qint32 clamped(qint64 cell)
    {
        return qint32(
            std::clamp<qint64>(cell, std::numeric_limits<qint32>::min() + 1, std::numeric_limits<qint32>::max() - 1));
    }

    qint32 cellOf(double coordinate) const
    {
        const double cell = std::floor(coordinate / m_cellSize);
        return qint32(std::clamp(
            cell, double(std::numeric_limits<qint32>::min() + 1), double(std::numeric_limits<qint32>::max() - 1)));
    }

    static qint64 keyOf(qint32 column, qint32 row) { return (qint64(column) << 32) | quint32(row); }

    double m_cellSize;
    QHash<qint64, qsizetype> m_cellByKey;
    std::vector<std::vector<int>> m_cells;
    std::vector<qsizetype> m_cellOfPoint;
};

} // namespace

MapPointGroup MapPointGroup::of(QList<MapPoint> points)
{
    MapPointGroup group;
    QList<double> xs;
    QList<double> ys;
    QStringList labels;
    for (const MapPoint &point : points) {
        xs.append(point.x);
        ys.append(point.y);
        if (!point.label.isEmpty())
            labels.append(point.label);
    }
    group.x = averageValue(xs);
    group.y = averageValue(ys);
    group.label = labels.join(QStringLiteral(", "));
    group.countText = QString::number(points.size());
    group.points = std::move(points);
    return group;
}

QStringList MapPointGroup::ids() const
{
    QStringList ids;
    ids.reserve(points.size());
    for (const MapPoint &point : points)
        ids.append(point.node.id);
    return ids;
}

double screenDistance(const MapPoint &a, const MapPoint &b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

double averageValue(const QList<double> &values)
{
    double sum = 0;
    for (const double value : values)
        sum += value;
    return sum / double(values.size());
}

MapMarkers groupMapPoints(const QList<MapPoint> &points, double distance)
{
    MapMarkers markers;
    PointGrid grid(points, distance);
    std::vector<bool> placed(std::size_t(points.size()), false);
    std::vector<int> members;
    std::vector<int> found;
    for (qsizetype start = 0; start < points.size(); ++start) {
        if (placed[std::size_t(start)])
            continue;
        placed[std::size_t(start)] = true;
        members.assign(1, int(start));
        if (grid.isBucketed(start)) {
            for (std::size_t walked = 0; walked < members.size(); ++walked) {
                const MapPoint &member = points[members[walked]];
                found.clear();
                grid.collectAround(member, placed, found);
                // The squares hold points in list order each; together they must be sorted again. At
                // the clamped edges a square can be visited twice, so a point may come twice.
                std::sort(found.begin(), found.end());
                for (const int candidate : found) {
                    if (!placed[std::size_t(candidate)] && screenDistance(member, points[candidate]) <= distance) {
                        placed[std::size_t(candidate)] = true;
                        members.push_back(candidate);
                    }
                }
            }
        }
        if (members.size() == 1) {
            markers.points.append(points[start]);
            continue;
        }
        QList<MapPoint> gathered;
        gathered.reserve(qsizetype(members.size()));
        for (const int member : members)
            gathered.append(points[member]);
        markers.groups.append(MapPointGroup::of(std::move(gathered)));
    }
    return markers;
}
