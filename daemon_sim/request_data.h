#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Typed reads of a request's data. A missing key or a value of the wrong type is the client's mistake
// and fails the request with a generic failure that names the key.
namespace request_data {

std::string text(const nlohmann::ordered_json &data, const char *key);
long long integer(const nlohmann::ordered_json &data, const char *key);
bool flag(const nlohmann::ordered_json &data, const char *key);
const nlohmann::ordered_json &object(const nlohmann::ordered_json &data, const char *key);

} // namespace request_data
