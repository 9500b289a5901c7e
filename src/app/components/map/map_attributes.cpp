/*
 * The map's size and corners are read from JSON, and coordinates are then projected onto a map
 * drawn at a given size. Longitude maps linearly to x and latitude goes through the Mercator
 * formula to y, both measured from the top left corner.
 */
#include "app/components/map/map_attributes.h"

#include "models/base_model.h"

#include <cmath>

namespace {

constexpr double degreesToRadians = 0.017453292519943295;
constexpr double quarterPi = 0.7853981633974483;

LatLong cornerOf(const nlohmann::ordered_json &bounds, const char *key)
{
    // The key is tested first, because operator[] on a const object has no defined result for a
    // missing key.
    if (!bounds.contains(key) || !bounds[key].is_string())
        throw MapFormatError(std::string("The map's bounds lack the corner \"") + key + '"');
    try {
        return LatLong::fromString(QString::fromStdString(bounds[key].get<std::string>()));
    } catch (const LatLongFormatError &error) {
        // Rethrown as MapFormatError, so that a bad corner text reaches the caller of fromJson as
        // the same type as a missing one.
        throw MapFormatError(error.what());
    }
}

double numberOf(const nlohmann::ordered_json &asset, const char *key)
{
    if (!asset.contains(key) || !asset[key].is_number())
        throw MapFormatError(std::string("The map's \"") + key + "\" is not a number");
    return asset[key].get<double>();
}

} // namespace

double mercatorYProject(double latitude)
{
    // The equator gives ln(tan(pi/4)) = 0; north is positive, south negative, and the value grows
    // without bound towards the poles.
    return std::log(std::tan(latitude * degreesToRadians / 2 + quarterPi));
}

MapAttributes MapAttributes::fromJson(const nlohmann::ordered_json &asset)
{
    if (!asset.is_object())
        throw MapFormatError("The map is not an object");
    MapAttributes attributes;
    attributes.mapWidth = numberOf(asset, "w");
    attributes.mapHeight = numberOf(asset, "h");
    if (!asset.contains("g") || !asset["g"].is_object())
        throw MapFormatError("The map has no bounds");
    attributes.topLeft = cornerOf(asset["g"], "a");
    attributes.bottomRight = cornerOf(asset["g"], "b");
    return attributes;
}

QPointF MapAttributes::latLongToPixels(const LatLong &point, double width, double height) const
{
    double longitude = point.longitude;
    // The map reaches past the date line on the east, so points just west of it lie on the right.
    if (longitude < topLeft.longitude && longitude > -180)
        longitude += 360;
    // With edges at -169 and 190, a longitude of -175 has become 185 and lands at 354/359, about
    // 0.986 of the width.
    const double x = (longitude * degreesToRadians - topLeft.longitude * degreesToRadians)
        / (bottomRight.longitude * degreesToRadians - topLeft.longitude * degreesToRadians) * width;
    const double top = mercatorYProject(topLeft.latitude);
    // Screen y grows downwards, so the distance is taken from the top: the top latitude gives 0
    // and the bottom one gives `height`.
    const double y = (top - mercatorYProject(point.latitude)) / (top - mercatorYProject(bottomRight.latitude)) * height;
    return {x, y};
}

QString MapAttributes::toString() const
{
    return QStringLiteral("MapAttributes(mapWidth: ") + numberText(mapWidth) + QStringLiteral(", mapHeight: ")
        + numberText(mapHeight) + QStringLiteral(", topLeft: ") + topLeft.toString() + QStringLiteral(", bottomRight: ")
        + bottomRight.toString() + QStringLiteral(", aspectRatio: ") + numberText(aspectRatio()) + QLatin1Char(')');
}
