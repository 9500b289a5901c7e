#pragma once

#include "models/lat_long.h"

#include <QPointF>
#include <QString>

#include <nlohmann/json.hpp>

#include <stdexcept>

// The world map asset does not have the shape the map reads.
class MapFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The Mercator ordinate of a latitude in degrees.
double mercatorYProject(double latitude);

// The geometry of the world map: its base size in map units and its geographic corners.
struct MapAttributes {
    // Throws MapFormatError unless "w" and "h" are numbers and "g" holds the corner texts "a" and "b".
    static MapAttributes fromJson(const nlohmann::ordered_json &asset);

    double aspectRatio() const { return mapHeight / mapWidth; }
    // Where `point` lies on a map drawn `width` by `height`; points outside the bounds land outside.
    QPointF latLongToPixels(const LatLong &point, double width, double height) const;
    QString toString() const;

    double mapWidth = 0;
    double mapHeight = 0;
    LatLong topLeft;
    LatLong bottomRight;
};
