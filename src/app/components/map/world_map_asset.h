#pragma once

#include <nlohmann/json.hpp>

// The country outlines of the world map, compiled into the program.
namespace SMapWorld {

// Decoded on first use and kept for the life of the process.
const nlohmann::ordered_json &instructionsMercatorJSON();

} // namespace SMapWorld
