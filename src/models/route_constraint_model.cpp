/*
 * Reads and writes the per-hop node choices of a route, finds the hop for a node role and detects
 * hops pinned to the same address. One table of slot keys and member pointers serves all of this,
 * so a new hop needs a member and a table entry to be decoded, encoded, looked up and compared for
 * duplicates.
 */
#include "models/route_constraint_model.h"

#include "models/base_model.h"

#include <QSet>

#include <array>
#include <stdexcept>
#include <utility>

using Json = nlohmann::ordered_json;

namespace {

// The slots in their wire order.
constexpr std::array<std::pair<std::string_view, VeltraneNodeConstraint VeltraneRouteConstraint::*>, 5> kSlots {{
    {"pu1", &VeltraneRouteConstraint::pu1},
    {"pu2", &VeltraneRouteConstraint::pu2},
    {"ps1", &VeltraneRouteConstraint::ps1},
    {"ps2", &VeltraneRouteConstraint::ps2},
    {"pr", &VeltraneRouteConstraint::pr},
}};

VeltraneNodeConstraint VeltraneRouteConstraint::*memberOf(NodeRole role)
{
    // The role is matched by its slot text, so each slot that nodeRoleInfo yields must equal a key
    // of kSlots exactly; otherwise the lookup ends in the logic_error.
    const std::string_view slot = nodeRoleInfo(role).slot;
    for (const auto &[key, member] : kSlots) {
        if (key == slot)
            return member;
    }
    throw std::logic_error("A node role names no route constraint slot");
}

} // namespace

VeltraneNodeConstraint::VeltraneNodeConstraint(const Json &json)
{
    const JsonObjectReader object(json);
    country = object.optionalText("country");
    ip = object.optionalText("ip");
    continent = object.optionalText("continent");
}

Json VeltraneNodeConstraint::toJson() const
{
    Json json = Json::object();
    json["country"] = optionalTextJson(country);
    json["ip"] = optionalTextJson(ip);
    json["continent"] = optionalTextJson(continent);
    return json;
}

VeltraneRouteConstraint::VeltraneRouteConstraint(const Json &json)
{
    const JsonObjectReader object(json);
    for (const auto &[key, member] : kSlots)
        this->*member = object.record<VeltraneNodeConstraint>(key);
}

Json VeltraneRouteConstraint::toJson() const
{
    Json json = Json::object();
    for (const auto &[key, member] : kSlots)
        json[std::string(key)] = (this->*member).toJson();
    return json;
}

QString VeltraneRouteConstraint::toString() const
{
    return mapText(toJson());
}

VeltraneRouteConstraint VeltraneRouteConstraint::clone() const
{
    // Copies by encoding and decoding again, so a member missing from the JSON form would be lost
    // here; unset values survive because they are written as null and read back as unset.
    return VeltraneRouteConstraint(toJson());
}

bool VeltraneRouteConstraint::hasDuplicatedNodes() const
{
    QSet<QString> seen;
    for (const auto &[key, member] : kSlots) {
        const std::optional<QString> &ip = (this->*member).ip;
        if (!ip)
            continue;
        if (seen.contains(*ip))
            return true;
        seen.insert(*ip);
    }
    return false;
}

VeltraneNodeConstraint &VeltraneRouteConstraint::slot(NodeRole role)
{
    return this->*memberOf(role);
}

const VeltraneNodeConstraint &VeltraneRouteConstraint::slot(NodeRole role) const
{
    return this->*memberOf(role);
}
