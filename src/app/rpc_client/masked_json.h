#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>

// The compact JSON text of `json`, exactly as dump() writes it, except that the value of every key
// named in `keys`, at any depth, is written as "***". Writing stops once the text is longer than
// `limit` bytes: what is returned is then the start of the whole text, cut at a character boundary,
// so a log line that shows only the start of a large answer costs no more than that start. Masking
// happens as the text is written, so no cut can show a value that the whole text would hide.
std::string maskedJsonText(const nlohmann::ordered_json &json, std::span<const std::string_view> keys,
    std::size_t limit = std::numeric_limits<std::size_t>::max());
