#pragma once

#include "shared/exceptions.h"
#include "shared/utils.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// A record could not be built from the daemon's JSON: a required key is missing, a value has the wrong
// type, or an enumeration name matches no member. `key` is the path of the offending value inside the
// object that was read ("location.lat", "list[2]._id"); it is empty when the object itself is wrong.
class RecordDecodingError : public DecodingError {
public:
    RecordDecodingError(std::string key, std::string problem);

    const std::string &key() const { return m_key; }
    const std::string &problem() const { return m_problem; }

    // The same failure, with its key seen from the object that holds the failed one under `parent`.
    RecordDecodingError nestedIn(std::string_view parent) const;

private:
    std::string m_key;
    std::string m_problem;
};

// Values nested deeper than this are refused, so that copying, comparing or printing a record never
// recurses without bound.
inline constexpr int kMaxJsonNesting = 100;

// Throws RecordDecodingError for `key` when `value` nests arrays or objects deeper than kMaxJsonNesting.
void requireNestingWithin(const nlohmann::ordered_json &value, std::string_view key);

// A shared, never changed value whose nesting is checked. A record built from a part of it keeps that
// part by reference instead of copying it, and does not walk its nesting again.
struct NestingChecked {
    std::shared_ptr<const nlohmann::ordered_json> whole;

    // A reference to `part`, which lies inside `whole`, that keeps `whole` alive.
    std::shared_ptr<const nlohmann::ordered_json> share(const nlohmann::ordered_json &part) const
    {
        return {whole, &part};
    }
};

// A shared copy of `value`, checked by requireNestingWithin when it is an object; anything else is
// left to the record's reader to refuse.
NestingChecked nestingCheckedCopy(const nlohmann::ordered_json &value);

// The ordinary text form of one JSON value: a text as it is, anything else as compact JSON (443 becomes
// "443"). Throws RecordDecodingError for `key` when the value nests too deeply to print.
QString jsonTextForm(const nlohmann::ordered_json &value, std::string_view key);

// The map text used by log lines: {key: value, key: value}, lists as [a, b], texts without quotes.
QString mapText(const nlohmann::ordered_json &value);

// The text form of an enumeration member in log lines: the type name, a full stop and the member name.
template <typename Enum> QString enumText(std::string_view type, Enum value)
{
    const std::string_view member = toString(value);
    return QString::fromUtf8(type.data(), qsizetype(type.size())) + QLatin1Char('.')
        + QString::fromUtf8(member.data(), qsizetype(member.size()));
}

// A number as its shortest exact JSON text, with a fractional part always written ("1.0").
QString numberText(double value);

// A text, or JSON null when absent.
nlohmann::ordered_json optionalTextJson(const std::optional<QString> &text);

// Typed, checked access to the keys of one JSON object. Every failure is a RecordDecodingError that names the
// key; nested readers and records report the full path of the key inside the outermost object.
class JsonObjectReader {
public:
    // Throws RecordDecodingError when `value` is not an object. The reader refers to `value`, which
    // must outlive it.
    explicit JsonObjectReader(const nlohmann::ordered_json &value);

    const nlohmann::ordered_json &json() const { return m_object; }

    // The value under `key`, or nullptr when the key is missing or holds null.
    const nlohmann::ordered_json *find(std::string_view key) const;
    bool contains(std::string_view key) const;

    QString text(std::string_view key) const;
    // Missing or null gives nothing; any other value must be text.
    std::optional<QString> optionalText(std::string_view key) const;
    bool flag(std::string_view key) const;
    // Missing or null gives nothing; any other value must be a boolean.
    std::optional<bool> optionalFlag(std::string_view key) const;
    double number(std::string_view key) const;

    template <std::integral T = qint64> T integer(std::string_view key) const
    {
        return integerValue<T>(required(key), key);
    }

    template <std::integral T = qint64> std::optional<T> optionalInteger(std::string_view key) const
    {
        const nlohmann::ordered_json *value = find(key);
        return value ? std::optional<T>(integerValue<T>(*value, key)) : std::nullopt;
    }

    // The member of `Enum` whose wire name is the text under `key`.
    template <typename Enum> Enum member(std::string_view key) const
    {
        const QString name = text(key);
        if (const auto found = fromString<Enum>(name.toStdString()))
            return *found;
        throw RecordDecodingError(std::string(key), "names no member");
    }

    // The value under `key`, which must be an array.
    const nlohmann::ordered_json &array(std::string_view key) const;
    // The array under `key` with each element in its text form (jsonTextForm).
    QStringList textList(std::string_view key) const;

    // Runs `read` on a reader of the object under `key`; its failures name their path through `key`.
    template <typename Read> auto object(std::string_view key, Read &&read) const
    {
        const nlohmann::ordered_json &value = required(key);
        return nested(key, [&] { return read(JsonObjectReader(value)); });
    }

    // Builds a nested record from the value under `key`; its failures name their path through `key`.
    template <typename Record, typename... Args> Record record(std::string_view key, Args &&...args) const
    {
        const nlohmann::ordered_json &value = required(key);
        return nested(key, [&] { return Record(value, std::forward<Args>(args)...); });
    }

    // Builds one record per element of the array under `key`; failures name "key[index]".
    template <typename Record, typename... Args> QList<Record> records(std::string_view key, Args &&...args) const
    {
        const nlohmann::ordered_json &elements = array(key);
        QList<Record> result;
        result.reserve(qsizetype(elements.size()));
        for (std::size_t index = 0; index < elements.size(); ++index) {
            const std::string path = std::string(key) + '[' + std::to_string(index) + ']';
            result.append(nested(path, [&] { return Record(elements[index], args...); }));
        }
        return result;
    }

    // Runs `read`, rewriting the key of a RecordDecodingError it throws as seen from this object.
    template <typename Read> static auto nested(std::string_view key, Read &&read) -> decltype(read())
    {
        try {
            return read();
        } catch (const RecordDecodingError &error) {
            throw error.nestedIn(key);
        }
    }

private:
    const nlohmann::ordered_json &required(std::string_view key) const;

    template <std::integral T> static T integerValue(const nlohmann::ordered_json &value, std::string_view key)
    {
        if (value.is_number_unsigned()) {
            const auto number = value.get<quint64>();
            if (std::in_range<T>(number))
                return T(number);
        } else if (value.is_number_integer()) {
            const auto number = value.get<qint64>();
            if (std::in_range<T>(number))
                return T(number);
        } else {
            throw RecordDecodingError(std::string(key), "expected an integer");
        }
        throw RecordDecodingError(std::string(key), "integer out of range");
    }

    const nlohmann::ordered_json &m_object;
};
