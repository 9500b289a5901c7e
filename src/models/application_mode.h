#pragma once

#include "models/enum_names.h"

#include <array>
#include <string_view>

// The mode whose routes the daemon runs.
enum class ApplicationMode { umbralAccess, umbralServices, shroudPlatform };

template <>
struct EnumNames<ApplicationMode> {
    static constexpr std::string_view type = "ApplicationMode";
    static constexpr std::array<std::string_view, 3> names{"umbralAccess", "umbralServices", "shroudPlatform"};
};
