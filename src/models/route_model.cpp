/*
 * Converts a route reported by the daemon to and from JSON and gives access to its node addresses
 * by role. A table of keys and member pointers handles the five addresses in decoding, encoding
 * and lookup alike. Decoding is strict about the identifier, status and service but lenient about
 * the mode, which falls back to privacy.
 */
#include "models/route_model.h"

#include "models/base_model.h"

#include <array>
#include <stdexcept>
#include <utility>

using Json = nlohmann::ordered_json;

namespace {

constexpr std::string_view modeName(VeltraneMode member)
{
    switch (member) {
    case VeltraneMode::privacy:
        return "privacy";
    case VeltraneMode::tunnel:
        return "tunnel";
    }
    return {};
}

// The node address fields in their wire order.
constexpr std::array<std::pair<std::string_view, std::optional<QString> VeltraneRoute::*>, 5> kAddresses {{
    {"pu1", &VeltraneRoute::pu1},
    {"pu2", &VeltraneRoute::pu2},
    {"ps1", &VeltraneRoute::ps1},
    {"ps2", &VeltraneRoute::ps2},
    {"pr", &VeltraneRoute::pr},
}};

// Returns a pointer to member rather than a reference, so the const and non-const address
// overloads share one lookup. The role's slot text must equal a key of kAddresses.
std::optional<QString> VeltraneRoute::*memberOf(NodeRole role)
{
    const std::string_view slot = nodeRoleInfo(role).slot;
    for (const auto &[key, member] : kAddresses) {
        if (key == slot)
            return member;
    }
    throw std::logic_error("A node role names no route field");
}

// The mode named by `value` in any letter case; anything else is a privacy route.
VeltraneMode modeOf(const Json *value)
{
    if (!value || !value->is_string())
        return VeltraneMode::privacy;
    const QString name = QString::fromStdString(value->get<std::string>());
    for (const VeltraneMode mode : {VeltraneMode::privacy, VeltraneMode::tunnel}) {
        const std::string_view known = modeName(mode);
        // The view is passed with its length because a string_view need not end in a NUL. "Tunnel"
        // and "TUNNEL" both match the second candidate.
        if (name.compare(QLatin1String(known.data(), qsizetype(known.size())), Qt::CaseInsensitive) == 0)
            return mode;
    }
    return VeltraneMode::privacy;
}

} // namespace

std::string_view toString(VeltraneMode mode)
{
    return enumName(modeName(mode));
}

template <> std::optional<VeltraneMode> fromString<VeltraneMode>(std::string_view name)
{
    return enumFromName<VeltraneMode>(modeName, name);
}

VeltraneRoute::VeltraneRoute(const Json &json)
{
    const JsonObjectReader object(json);
    id = object.integer<qint64>("id");
    for (const auto &[key, member] : kAddresses)
        this->*member = object.optionalText(key);
    status = object.member<UserRouteStatus>("status");
    // A missing or null service leaves the member unset; any other value must decode completely,
    // or the whole route fails.
    if (object.find("service"))
        service = object.record<VeltraneTenantAccess>("service");
    // Takes the raw value instead of a checked text, so a number or an unknown name gives privacy
    // where a checked read would throw.
    mode = modeOf(object.find("mode"));
}

Json VeltraneRoute::toJson() const
{
    Json json = Json::object();
    json["id"] = id;
    for (const auto &[key, member] : kAddresses)
        json[std::string(key)] = optionalTextJson(this->*member);
    // The leading `::` is required: inside this class the member toString(), which takes no
    // arguments, hides the free overloads for the enums.
    json["status"] = ::toString(status);
    // An unset service keeps its key with null, which the constructor reads back as unset.
    json["service"] = service ? service->toJson() : Json(nullptr);
    json["mode"] = ::toString(mode);
    return json;
}

QString VeltraneRoute::toString() const
{
    return mapText(toJson());
}

std::optional<QString> &VeltraneRoute::address(NodeRole role)
{
    return this->*memberOf(role);
}

const std::optional<QString> &VeltraneRoute::address(NodeRole role) const
{
    return this->*memberOf(role);
}
