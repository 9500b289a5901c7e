#pragma once

#include "shared/utils.h"

#include <array>
#include <string_view>

// What the bulk button of the platform routes offers for the ticked routes.
enum class MultirouteSelectionStatus { connectAll, disconnectAll, connectSelected, disconnectSelected };

inline std::string_view toString(MultirouteSelectionStatus status)
{
    static constexpr std::array<std::string_view, 4> names {
        "connectAll", "disconnectAll", "connectSelected", "disconnectSelected"};
    return enumName(names, status);
}
