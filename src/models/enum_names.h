#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Names of an enumeration's members in declaration order, as they travel on the wire. Each
// enumeration specialises this once:
//   template <> struct EnumNames<Colour> {
//       static constexpr std::string_view type = "Colour";
//       static constexpr std::array<std::string_view, 2> names{"red", "green"};
//   };
// and gets checked conversions both ways from the helpers below; its members must be numbered
// from 0 in declaration order.
template <typename Enum>
struct EnumNames;

// The wire name of `value`; a value outside the declared members throws std::invalid_argument.
template <typename Enum>
std::string_view enumName(Enum value)
{
    const auto index = static_cast<std::size_t>(value);
    if (index >= EnumNames<Enum>::names.size())
        throw std::invalid_argument(std::string(EnumNames<Enum>::type) + " has no member numbered "
                                    + std::to_string(static_cast<long long>(value)));
    return EnumNames<Enum>::names[index];
}

// The member whose wire name equals `name` exactly, or nothing.
template <typename Enum>
std::optional<Enum> enumFromName(std::string_view name)
{
    const auto &names = EnumNames<Enum>::names;
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (names[index] == name)
            return static_cast<Enum>(index);
    }
    return std::nullopt;
}

// The first member whose wire name equals `name` regardless of ASCII case, or nothing.
template <typename Enum>
std::optional<Enum> enumFromNameIgnoringCase(std::string_view name)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const auto &names = EnumNames<Enum>::names;
    for (std::size_t index = 0; index < names.size(); ++index) {
        const std::string_view candidate = names[index];
        if (candidate.size() != name.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; same && i < name.size(); ++i)
            same = lower(candidate[i]) == lower(name[i]);
        if (same)
            return static_cast<Enum>(index);
    }
    return std::nullopt;
}

// The text form used in log lines: the type name, a full stop and the member name.
template <typename Enum>
QString enumText(Enum value)
{
    const std::string_view type = EnumNames<Enum>::type;
    const std::string_view name = enumName(value);
    return QString::fromUtf8(type.data(), qsizetype(type.size())) + QLatin1Char('.')
           + QString::fromUtf8(name.data(), qsizetype(name.size()));
}
