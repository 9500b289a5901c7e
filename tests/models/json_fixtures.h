#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <ostream>

#include <string>

using Json = nlohmann::ordered_json;

inline Json parse(const std::string &text)
{
    return Json::parse(text);
}

// `object` with `key` set to `value`, or removed when `value` is discarded.
inline Json with(Json object, const std::string &key, const Json &value)
{
    if (value.is_discarded())
        object.erase(key);
    else
        object[key] = value;
    return object;
}

inline Json missing()
{
    return Json(Json::value_t::discarded);
}

// An array nested `depth` levels deep.
inline Json deeplyNested(int depth)
{
    Json value = Json::array();
    for (int level = 1; level < depth; ++level)
        value = Json::array({std::move(value)});
    return value;
}

// Lets test failures show texts as texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
