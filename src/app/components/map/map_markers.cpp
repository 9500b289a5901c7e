#include "app/components/map/map_markers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Buckets the points by squares a little wider than the grouping distance, so that every point
// within the distance of another lies in the same square or one of the eight around it. The
// squares are one flat array of point indices, each square a run of it in list order; the nine
// neighbours of every square are found once, so walking a group costs no look-ups.
class PointGrid {
public:
    PointGrid(const QList<MapPoint> &points, double distance)
        : m_cellSize(distance + 1)
        , m_cellOfPoint(std::size_t(points.size()), -1)
    {
        std::vector<Square> squares(std::size_t(points.size()));
        Square least {std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::max()};
        Square most {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::min()};
        for (qsizetype index = 0; index < points.size(); ++index) {
            const MapPoint &point = points[index];
            // A point off every finite position is never within any distance: it needs no square.
            if (!std::isfinite(point.x) || !std::isfinite(point.y))
                continue;
            const Square square {cellOf(point.x), cellOf(point.y)};
            squares[std::size_t(index)] = square;
            m_cellOfPoint[std::size_t(index)] = 0;
            least = {std::min(least.column, square.column), std::min(least.row, square.row)};
            most = {std::max(most.column, square.column), std::max(most.row, square.row)};
        }
        SquareTable table(std::size_t(points.size()), least, most);
        std::vector<Square> cells;
        for (std::size_t index = 0; index < squares.size(); ++index) {
            if (m_cellOfPoint[index] < 0)
                continue;
            const auto [cell, added] = table.findOrAdd(squares[index], int(cells.size()));
            if (added)
                cells.push_back(squares[index]);
            m_cellOfPoint[index] = cell;
        }
        // Runs of the flat array, in list order within each run.
        m_begin.assign(cells.size() + 1, 0);
        for (const int cell : m_cellOfPoint)
            if (cell >= 0)
                ++m_begin[std::size_t(cell) + 1];
        for (std::size_t cell = 0; cell < cells.size(); ++cell)
            m_begin[cell + 1] += m_begin[cell];
        m_end.assign(m_begin.begin(), m_begin.end() - 1);
        m_members.resize(std::size_t(m_begin.back()));
        for (std::size_t index = 0; index < m_cellOfPoint.size(); ++index)
            if (const int cell = m_cellOfPoint[index]; cell >= 0)
                m_members[std::size_t(m_end[std::size_t(cell)]++)] = int(index);
        m_neighbours.reserve(cells.size() * 9);
        for (const Square &cell : cells)
            for (qint64 dx = -1; dx <= 1; ++dx)
                for (qint64 dy = -1; dy <= 1; ++dy)
                    m_neighbours.push_back(table.find({clamped(cell.column + dx), clamped(cell.row + dy)}));
    }

    bool isBucketed(qsizetype index) const { return m_cellOfPoint[std::size_t(index)] >= 0; }

    // Appends the not yet placed points of the nine squares around point `index` to `found`,
    // dropping placed points from the squares on the way so that no square is walked through twice
    // for them.
    void collectAround(qsizetype index, const std::vector<bool> &placed, std::vector<int> &found)
    {
        const std::size_t cell = std::size_t(m_cellOfPoint[std::size_t(index)]);
        for (std::size_t neighbour = 0; neighbour < 9; ++neighbour) {
            const int around = m_neighbours[cell * 9 + neighbour];
            if (around < 0)
                continue;
            const auto begin = m_members.begin() + m_begin[std::size_t(around)];
            const auto end = m_members.begin() + m_end[std::size_t(around)];
            const auto alive
                = std::remove_if(begin, end, [&placed](int member) { return placed[std::size_t(member)]; });
            m_end[std::size_t(around)] = int(alive - m_members.begin());
            found.insert(found.end(), begin, alive);
        }
    }

private:
    struct Square {
        qint32 column = 0;
        qint32 row = 0;
    };

    // Squares to square numbers: a plain array over the squares' extent when that is small, as it is
    // for points on or near the screen; otherwise open addressing, at most half full.
    class SquareTable {
    public:
        SquareTable(std::size_t points, Square least, Square most)
            : m_least(least)
        {
            if (least.column > most.column)
                return; // no point has a square
            m_columns = qint64(most.column) - least.column + 1;
            const qint64 rows = qint64(most.row) - least.row + 1;
            const qint64 limit = qint64(8 * points) + 64;
            if (m_columns <= limit && rows <= limit && m_columns * rows <= limit) {
                m_dense.assign(std::size_t(m_columns * rows), -1);
                m_rows = rows;
                return;
            }
            int bits = 4;
            while ((std::size_t(1) << bits) < 2 * points)
                ++bits;
            m_slots.assign(std::size_t(1) << bits, {0, -1});
            m_mask = m_slots.size() - 1;
            m_shift = 64 - bits;
        }

        std::pair<int, bool> findOrAdd(Square square, int cell)
        {
            int &slot = m_dense.empty() ? slotOf(square) : m_dense[denseIndex(square)];
            if (slot >= 0)
                return {slot, false};
            slot = cell;
            return {cell, true};
        }

        int find(Square square)
        {
            if (!m_dense.empty()) {
                const qint64 column = qint64(square.column) - m_least.column;
                const qint64 row = qint64(square.row) - m_least.row;
                return column < 0 || row < 0 || column >= m_columns || row >= m_rows ? -1 : m_dense[denseIndex(square)];
            }
            return slotOf(square);
        }

    private:
        std::size_t denseIndex(Square square) const
        {
            return std::size_t(
                (qint64(square.row) - m_least.row) * m_columns + (qint64(square.column) - m_least.column));
        }

        // The slot holding the square's number, or the empty slot where it would go.
        int &slotOf(Square square)
        {
            const quint64 key = (quint64(quint32(square.column)) << 32) | quint32(square.row);
            // The top bits of a Fibonacci hash mix both halves of the key.
            std::size_t slot = std::size_t((key * 0x9E3779B97F4A7C15ULL) >> m_shift);
            while (m_slots[slot].second >= 0 && m_slots[slot].first != key)
                slot = (slot + 1) & m_mask;
            m_slots[slot].first = key;
            return m_slots[slot].second;
        }

        Square m_least;
        qint64 m_columns = 0;
        qint64 m_rows = 0;
        std::vector<int> m_dense;
        std::vector<std::pair<quint64, int>> m_slots;
        std::size_t m_mask = 0;
        int m_shift = 0;
    };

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

    double m_cellSize;
    std::vector<int> m_cellOfPoint;
    std::vector<int> m_members;
    std::vector<int> m_begin;
    std::vector<int> m_end;
    std::vector<int> m_neighbours;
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
                grid.collectAround(members[walked], placed, found);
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
