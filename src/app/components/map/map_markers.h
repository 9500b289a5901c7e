#pragma once

#include "app/components/map/map_node.h"

#include <QList>
#include <QString>
#include <QStringList>

// A node at its position on the screen.
struct MapPoint {
    MapNode node;
    double x = 0;
    double y = 0;
    QString label;
};

// Points close enough on the screen to be shown as one marker.
struct MapPointGroup {
    // `points` holds two or more points, in the order they were gathered.
    static MapPointGroup of(QList<MapPoint> points);

    QStringList ids() const;

    QList<MapPoint> points;
    double x = 0;
    double y = 0;
    QString label;
    QString countText;
};

// One grouping of the points: the groups and the points left on their own.
struct MapMarkers {
    QList<MapPointGroup> groups;
    QList<MapPoint> points;
};

// The distance in logical pixels between two points, as grouping compares it.
double screenDistance(const MapPoint &a, const MapPoint &b);

// The sum of `values` divided by their count; `values` is never empty.
double averageValue(const QList<double> &values);

// Groups points that chain through neighbours at most `distance` apart. Each group is gathered
// breadth first from its earliest point, taking each member's neighbours in list order; points
// with no neighbour stay single. Runs in about linear time for points spread over the screen.
MapMarkers groupMapPoints(const QList<MapPoint> &points, double distance);
