/*
 * Reads typed values out of JSON objects and renders JSON as text. A reader first makes sure its
 * value is an object; the typed getters then fetch through required() or find() and test the type
 * before converting, so a mismatch surfaces as a RecordDecodingError naming the key. As that error
 * climbs out of nested objects, nestedIn puts the parent's key in front. Printing recurses, so
 * jsonTextForm checks the depth first, while mapText leaves that to its caller.
 */
#include "models/base_model.h"

#include <cmath>
#include <vector>

using Json = nlohmann::ordered_json;

namespace {

std::string describe(const std::string &key, const std::string &problem)
{
    if (key.empty())
        return "Cannot decode the record: " + problem;
    return "Cannot decode \"" + key + "\": " + problem;
}

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string compact(const Json &value)
{
    // Invalid UTF-8 is written as the replacement character; the default handler would throw in
    // the middle of printing.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

// The base is initialised before the members, so describe reads both strings before they are moved
// from.
RecordDecodingError::RecordDecodingError(std::string key, std::string problem)
    : DecodingError(QString::fromStdString(describe(key, problem)))
    , m_key(std::move(key))
    , m_problem(std::move(problem))
{
}

RecordDecodingError RecordDecodingError::nestedIn(std::string_view parent) const
{
    // "lat" under "location" becomes "location.lat", but a key that starts with an index joins
    // without a dot, and an empty key leaves just the parent.
    std::string path(parent);
    if (!m_key.empty() && m_key.front() != '[')
        path += '.';
    return RecordDecodingError(path + m_key, m_problem);
}

void requireNestingWithin(const Json &value, std::string_view key)
{
    // An explicit stack replaces recursion, so a very deep value cannot exhaust the call stack
    // during the check itself.
    std::vector<std::pair<const Json *, int>> pending {{&value, 0}};
    while (!pending.empty()) {
        // The entry is copied out because pop_back destroys the original.
        const auto [current, depth] = pending.back();
        pending.pop_back();
        if (!current->is_structured())
            continue;
        // The outermost value has depth 0, so 100 nested arrays pass and a 101st, at depth 100,
        // throws even when empty; a plain value at that depth passes.
        if (depth >= kMaxJsonNesting)
            throw RecordDecodingError(std::string(key), "nested too deeply");
        for (const Json &child : *current)
            pending.emplace_back(&child, depth + 1);
    }
}

NestingChecked nestingCheckedCopy(const Json &value)
{
    if (value.is_object())
        requireNestingWithin(value, {});
    return {std::make_shared<const Json>(value)};
}

QString jsonTextForm(const Json &value, std::string_view key)
{
    // Returned directly, since dump would add quotes and escapes.
    if (value.is_string())
        return fromUtf8(value.get_ref<const std::string &>());
    requireNestingWithin(value, key);
    return fromUtf8(compact(value));
}

// {"a":1,"b":["x",null]} gives {a: 1, b: [x, null]}. Texts are not escaped, so the result cannot
// be parsed back.
QString mapText(const Json &value)
{
    if (value.is_string())
        return fromUtf8(value.get_ref<const std::string &>());
    if (value.is_object()) {
        QStringList pairs;
        for (const auto &[key, child] : value.items())
            pairs.append(fromUtf8(key) + QStringLiteral(": ") + mapText(child));
        return QLatin1Char('{') + pairs.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (value.is_array()) {
        QStringList elements;
        for (const Json &child : value)
            elements.append(mapText(child));
        return QLatin1Char('[') + elements.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return fromUtf8(compact(value));
}

QString numberText(double value)
{
    // JSON has no NaN or infinity and dump would write null for them, so they are named before it
    // is reached.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return fromUtf8(compact(Json(value)));
}

Json optionalTextJson(const std::optional<QString> &text)
{
    // A present but empty text stays an empty JSON string.
    return text ? Json(text->toStdString()) : Json(nullptr);
}

JsonObjectReader::JsonObjectReader(const Json &value)
    : m_object(value)
{
    if (!value.is_object())
        throw RecordDecodingError({}, "expected an object");
}

const Json *JsonObjectReader::find(std::string_view key) const
{
    const auto found = m_object.find(key);
    return found == m_object.end() || found->is_null() ? nullptr : &*found;
}

bool JsonObjectReader::contains(std::string_view key) const
{
    // True for a key that holds null, where find gives nullptr.
    return m_object.contains(key);
}

const Json &JsonObjectReader::required(std::string_view key) const
{
    // Null counts as present here, so a getter refuses it by its type check instead of reporting a
    // missing key.
    const auto found = m_object.find(key);
    if (found == m_object.end())
        throw RecordDecodingError(std::string(key), "is missing");
    return *found;
}

QString JsonObjectReader::text(std::string_view key) const
{
    const Json &value = required(key);
    if (!value.is_string())
        throw RecordDecodingError(std::string(key), "expected text");
    return fromUtf8(value.get_ref<const std::string &>());
}

std::optional<QString> JsonObjectReader::optionalText(std::string_view key) const
{
    if (!find(key))
        return std::nullopt;
    return text(key);
}

bool JsonObjectReader::flag(std::string_view key) const
{
    const Json &value = required(key);
    if (!value.is_boolean())
        throw RecordDecodingError(std::string(key), "expected a boolean");
    return value.get<bool>();
}

std::optional<bool> JsonObjectReader::optionalFlag(std::string_view key) const
{
    if (!find(key))
        return std::nullopt;
    return flag(key);
}

double JsonObjectReader::number(std::string_view key) const
{
    const Json &value = required(key);
    // Integers are accepted too: 5 reads as 5.0.
    if (!value.is_number())
        throw RecordDecodingError(std::string(key), "expected a number");
    return value.get<double>();
}

const Json &JsonObjectReader::array(std::string_view key) const
{
    const Json &value = required(key);
    if (!value.is_array())
        throw RecordDecodingError(std::string(key), "expected a list");
    return value;
}

QStringList JsonObjectReader::textList(std::string_view key) const
{
    const Json &elements = array(key);
    QStringList texts;
    texts.reserve(qsizetype(elements.size()));
    // [1, "a", null] gives "1", "a", "null"; a failure names the list, not the element's index.
    for (const Json &element : elements)
        texts.append(jsonTextForm(element, key));
    return texts;
}
