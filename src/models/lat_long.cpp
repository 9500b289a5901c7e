/*
 * Parses and prints a map point; the text puts longitude first, the reverse of the struct's field
 * order.
 */
#include "models/lat_long.h"

#include "models/base_model.h"

#include <QStringList>

#include <cmath>

LatLong LatLong::fromString(const QString &text)
{
    // Parts after the second are ignored: "4.9, 52.4,12" gives longitude 4.9 and latitude 52.4.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 2)
        throw LatLongFormatError("A point needs a longitude and a latitude: " + text.toStdString());
    bool longitudeRead = false;
    bool latitudeRead = false;
    const double longitude = parts[0].trimmed().toDouble(&longitudeRead);
    const double latitude = parts[1].trimmed().toDouble(&latitudeRead);
    // "nan" and "inf" read as numbers but name no place: nothing can be drawn or compared with them.
    if (!longitudeRead || !latitudeRead || !std::isfinite(longitude) || !std::isfinite(latitude))
        throw LatLongFormatError("A point's coordinates must be numbers: " + text.toStdString());
    return LatLong {latitude, longitude};
}

QString LatLong::toString() const
{
    return QStringLiteral("LatLong(latitude: ") + numberText(latitude) + QStringLiteral(", longitude: ")
        + numberText(longitude) + QLatin1Char(')');
}
