#pragma once

#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>

// Every wire enumeration has one naming function: an exhaustive switch over its members, so a member
// without a name does not compile (-Wswitch is an error), giving an empty name for a value that is no
// member. These two lookups are the only bridge between names and members, so a name that matches no
// member never becomes one.

// `name` as the naming function gave it; throws std::out_of_range for the empty name of a non-member.
inline std::string_view enumName(std::string_view name)
{
    if (name.empty())
        throw std::out_of_range("enumeration value without a name");
    return name;
}

// The member that `nameOf` names `name`, or nothing. The members of E count up from 0 without gaps.
template <typename E, typename NameOf> constexpr std::optional<E> enumFromName(NameOf nameOf, std::string_view name)
{
    for (std::underlying_type_t<E> value = 0;; ++value) {
        const std::string_view candidate = nameOf(static_cast<E>(value));
        if (candidate.empty())
            return std::nullopt;
        if (candidate == name)
            return static_cast<E>(value);
    }
}

// The member of E named `name`, or nothing. Each wire enumeration specialises it beside its toString.
template <typename E> std::optional<E> fromString(std::string_view name);
