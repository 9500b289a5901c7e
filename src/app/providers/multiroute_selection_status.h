#pragma once

#include "shared/utils.h"

#include <string_view>

// What the bulk button of the platform routes offers for the ticked routes.
enum class MultirouteSelectionStatus { connectAll, disconnectAll, connectSelected, disconnectSelected };

inline std::string_view toString(MultirouteSelectionStatus status)
{
    switch (status) {
    case MultirouteSelectionStatus::connectAll:
        return "connectAll";
    case MultirouteSelectionStatus::disconnectAll:
        return "disconnectAll";
    case MultirouteSelectionStatus::connectSelected:
        return "connectSelected";
    case MultirouteSelectionStatus::disconnectSelected:
        return "disconnectSelected";
    }
    return enumName({});
}
