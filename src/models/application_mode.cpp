/*
 * Converts ApplicationMode to and from its text; both directions use the one switch in
 * applicationModeName, so a member and its name are paired in a single place.
 */
#include "models/application_mode.h"

namespace {

constexpr std::string_view applicationModeName(ApplicationMode member)
{
    switch (member) {
    case ApplicationMode::umbralAccess:
        return "umbralAccess";
    case ApplicationMode::umbralServices:
        return "umbralServices";
    case ApplicationMode::shroudPlatform:
        return "shroudPlatform";
    }
    return {};
}

} // namespace

std::string_view toString(ApplicationMode mode)
{
    return enumName(applicationModeName(mode));
}

template <> std::optional<ApplicationMode> fromString<ApplicationMode>(std::string_view name)
{
    return enumFromName<ApplicationMode>(applicationModeName, name);
}
