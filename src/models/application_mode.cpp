#include "models/application_mode.h"

namespace {

constexpr std::array<std::string_view, 3> kApplicationModeNames {"umbralAccess", "umbralServices", "shroudPlatform"};

} // namespace

std::string_view toString(ApplicationMode mode)
{
    return enumName(kApplicationModeNames, mode);
}

template <> std::optional<ApplicationMode> fromString<ApplicationMode>(std::string_view name)
{
    return enumFromName<ApplicationMode>(kApplicationModeNames, name);
}
