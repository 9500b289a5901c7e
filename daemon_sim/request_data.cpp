/*
 * Funnels the typed reads through one check, so a handler gets either a value of the right type or
 * a SimFailure that becomes the client's answer.
 */
#include "request_data.h"

#include "sim_failure.h"

using json = nlohmann::ordered_json;

namespace {

// `hasType` is one of the library's is_...() tests. The result refers into `data` and must not
// outlive it.
const json &value(const json &data, const char *key, bool (json::*hasType)() const noexcept, const char *type)
{
    if (!data.is_object() || !data.contains(key) || !(data.at(key).*hasType)())
        throw SimFailure::generic(std::string("request data needs ") + type + " under \"" + key + "\"");
    return data.at(key);
}

} // namespace

namespace request_data {

std::string text(const json &data, const char *key)
{
    return value(data, key, &json::is_string, "text").get<std::string>();
}

long long integer(const json &data, const char *key)
{
    // A number written as 5.0 is a floating-point value to the library and is refused.
    return value(data, key, &json::is_number_integer, "an integer").get<long long>();
}

bool flag(const json &data, const char *key)
{
    return value(data, key, &json::is_boolean, "true or false").get<bool>();
}

const json &object(const json &data, const char *key)
{
    return value(data, key, &json::is_object, "an object");
}

} // namespace request_data
