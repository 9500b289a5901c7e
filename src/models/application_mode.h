#pragma once

#include "shared/utils.h"

#include <optional>
#include <string_view>

// The mode whose routes the daemon runs.
enum class ApplicationMode { umbralAccess, umbralServices, shroudPlatform };

std::string_view toString(ApplicationMode mode);
template <> std::optional<ApplicationMode> fromString<ApplicationMode>(std::string_view name);
