#pragma once

#include <QString>

#include <stdexcept>

// A text that does not hold a point.
class LatLongFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A point on the world map, in degrees.
struct LatLong {
    // "longitude,latitude[,...]"; throws LatLongFormatError for fewer than two numeric parts.
    static LatLong fromString(const QString &text);

    QString toString() const;

    // Coordinates compare as numbers, so a coordinate that is not a number equals nothing.
    bool operator==(const LatLong &other) const { return latitude == other.latitude && longitude == other.longitude; }

    double latitude = 0;
    double longitude = 0;
};
