#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>

// Every wire enumeration is declared in member order with a table of its member names; these two
// lookups are the only bridge between the two, so a name that matches no member never becomes one.
template <typename E, std::size_t N>
std::optional<E> enumFromName(const std::array<std::string_view, N> &names, std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name)
            return static_cast<E>(i);
    }
    return std::nullopt;
}

template <typename E, std::size_t N> std::string_view enumName(const std::array<std::string_view, N> &names, E value)
{
    const auto index = static_cast<std::size_t>(value);
    if (index >= N)
        throw std::out_of_range("enumeration value without a name");
    return names[index];
}

// The member of E named `name`, or nothing. Each wire enumeration specialises it beside its toString.
template <typename E> std::optional<E> fromString(std::string_view name);
