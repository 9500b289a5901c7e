#include "app/components/map/world_map_asset.h"

#include <QFile>

namespace SMapWorld {

const nlohmann::ordered_json &instructionsMercatorJSON()
{
    static const nlohmann::ordered_json asset = [] {
        QFile file(QStringLiteral(":/assets/world_map.json"));
        // The asset is part of the program: without it the build itself is broken.
        if (!file.open(QIODevice::ReadOnly))
            qFatal("The world map asset is missing from the program's resources");
        const QByteArray text = file.readAll();
        return nlohmann::ordered_json::parse(text.constBegin(), text.constEnd());
    }();
    return asset;
}

} // namespace SMapWorld
