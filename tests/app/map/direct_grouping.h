#pragma once

#include "app/components/map/map_markers.h"

#include <vector>

// The grouping written as its plain definition: every member of a growing group looks through the
// whole list. Quadratic, and the measure the fast grouping must match exactly.
inline MapMarkers groupMapPointsDirectly(const QList<MapPoint> &points, double distance)
{
    MapMarkers markers;
    std::vector<bool> placed(std::size_t(points.size()), false);
    for (qsizetype start = 0; start < points.size(); ++start) {
        if (placed[std::size_t(start)])
            continue;
        placed[std::size_t(start)] = true;
        QList<qsizetype> members {start};
        for (qsizetype walked = 0; walked < members.size(); ++walked) {
            const qsizetype member = members[walked];
            for (qsizetype other = 0; other < points.size(); ++other) {
                if (other != member && !placed[std::size_t(other)]
                    && screenDistance(points[member], points[other]) <= distance) {
                    members.append(other);
                    placed[std::size_t(other)] = true;
                }
            }
        }
        if (members.size() == 1) {
            markers.points.append(points[start]);
            continue;
        }
        QList<MapPoint> group;
        for (const qsizetype member : members)
            group.append(points[member]);
        markers.groups.append(MapPointGroup::of(group));
    }
    return markers;
}
