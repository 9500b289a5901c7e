// The world map asset reader on any text: a map with its outlines, or a format error.
#include "app/components/map/map_attributes.h"
#include "app/components/map/simple_map_instruction.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto asset
        = nlohmann::ordered_json::parse(std::string_view(reinterpret_cast<const char *>(data), size), nullptr, false);
    if (asset.is_discarded())
        return 0;
    try {
        const MapAttributes attributes = MapAttributes::fromJson(asset);
        if (!asset.contains("i") || !asset["i"].is_array())
            return 0;
        for (const auto &shape : asset["i"])
            (void)SimpleMapInstruction::fromJson(shape).path(QSizeF(attributes.mapWidth, attributes.mapHeight));
    } catch (const MapFormatError &) {
    }
    return 0;
}
