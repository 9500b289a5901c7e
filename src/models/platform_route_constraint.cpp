/*
 * Converts a platform route's configuration, its protocol rules and the command names to and from
 * their wire form. One table of keys and member pointers drives both the reading and the writing
 * of a rule's lists, so both directions use the same keys. The route constraint decodes its nested
 * records through the JSON reader and encodes them through their own toJson. Two separate
 * switches, both off by default, decide whether the stored route takes part in reading and in
 * writing.
 */
#include "models/platform_route_constraint.h"

#include "models/base_model.h"

#include <array>

using Json = nlohmann::ordered_json;

namespace {

constexpr std::string_view commandName(SetPlatformConstraintCommand member)
{
    // Without a default label, a compiler that checks enum switches can point out a member added
    // without a name; a value outside the enum ends at the empty view below.
    switch (member) {
    case SetPlatformConstraintCommand::add:
        return "add";
    case SetPlatformConstraintCommand::delete_:
        return "delete";
    case SetPlatformConstraintCommand::deleteAll:
        return "deleteAll";
    }
    return {};
}

struct ProtocolList {
    std::string_view key;
    std::optional<QStringList> VeltranePlatformProtocolConstraint::*member;
    // Source lists may be null; destination lists must be lists whenever their key is present.
    bool nullAllowed;
};

// In wire order.
constexpr std::array<ProtocolList, 6> kProtocolLists {{
    {"saddr", &VeltranePlatformProtocolConstraint::saddr, true},
    {"sport", &VeltranePlatformProtocolConstraint::sport, true},
    {"daddr", &VeltranePlatformProtocolConstraint::daddr, false},
    {"dport", &VeltranePlatformProtocolConstraint::dport, false},
    {"not daddr", &VeltranePlatformProtocolConstraint::notDaddr, false},
    {"not dport", &VeltranePlatformProtocolConstraint::notDport, false},
}};

} // namespace

std::string_view toString(SetPlatformConstraintCommand command)
{
    return enumName(commandName(command));
}

template <> std::optional<SetPlatformConstraintCommand> fromString<SetPlatformConstraintCommand>(std::string_view name)
{
    return enumFromName<SetPlatformConstraintCommand>(commandName, name);
}

VeltranePlatformProtocolConstraint::VeltranePlatformProtocolConstraint(const Json &json)
{
    const JsonObjectReader object(json);
    name = object.optionalText("name");
    for (const ProtocolList &list : kProtocolLists) {
        // For a source list, find must yield a value, so `"saddr": null` leaves the member unset.
        // For a destination list the key alone counts, so `"daddr": null` still goes to textList
        // and is refused there as a non-list.
        const bool present = list.nullAllowed ? object.find(list.key) != nullptr : object.contains(list.key);
        if (present)
            this->*list.member = object.textList(list.key);
    }
}

Json VeltranePlatformProtocolConstraint::toJson() const
{
    Json json = Json::object();
    if (name && !name->isEmpty())
        json["name"] = name->toStdString();
    for (const ProtocolList &list : kProtocolLists) {
        const std::optional<QStringList> &texts = this->*list.member;
        // Unset and empty lists are both left out, so they look the same on the wire: a rule with
        // an empty `dport` is read back with `dport` unset and compares unequal to the first.
        if (!texts || texts->isEmpty())
            continue;
        Json elements = Json::array();
        for (const QString &text : *texts)
            elements.push_back(text.toStdString());
        json[std::string(list.key)] = std::move(elements);
    }
    return json;
}

QString VeltranePlatformProtocolConstraint::toString() const
{
    return mapText(toJson());
}

VeltranePlatformRouteConstraint::VeltranePlatformRouteConstraint(const Json &json, RouteDecoding decoding)
{
    const JsonObjectReader object(json);
    id = object.integer<qint64>("Id");
    filterName = object.optionalText("filterName");
    protocols = object.records<VeltranePlatformProtocolConstraint>("Protocols");
    veltraneRouteConstraint = object.record<VeltraneRouteConstraint>("veltraneRouteConstraint");
    dataSource = object.text("dataSource");
    dataSourceFilter = object.text("dataSourceFilter");
    // Without decodeRoute the key is not looked at, so even a malformed route cannot make decoding
    // fail. With it, a missing or null route still leaves the member unset.
    if (decoding.decodeRoute && object.find("Route"))
        route = object.record<VeltraneRoute>("Route");
    refreshPeriod = object.optionalText("refreshPeriod").value_or(QStringLiteral("Off"));
    startOnBoot = object.optionalFlag("startOnBoot").value_or(false);
}

Json VeltranePlatformRouteConstraint::toJson(RouteEncoding encoding) const
{
    Json json = Json::object();
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // keys in the output.
    json["Id"] = id;
    Json rules = Json::array();
    for (const VeltranePlatformProtocolConstraint &protocol : protocols)
        rules.push_back(protocol.toJson());
    json["Protocols"] = std::move(rules);
    json["veltraneRouteConstraint"] = veltraneRouteConstraint.toJson();
    json["dataSource"] = dataSource.toStdString();
    json["filterName"] = optionalTextJson(filterName);
    json["dataSourceFilter"] = dataSourceFilter.toStdString();
    if (encoding.encodeRoute) {
        json["Route"] = route ? route->toJson() : Json(nullptr);
        json["refreshPeriod"] = refreshPeriod.toStdString();
        json["startOnBoot"] = startOnBoot;
    } else {
        // An empty object, unlike the null written above for an unset route, counts as present:
        // reading this form with decodeRoute set throws, because a route requires its "id".
        json["Route"] = Json::object();
        json["refreshPeriod"] = "Off";
        json["startOnBoot"] = false;
    }
    return json;
}

QString VeltranePlatformRouteConstraint::toString() const
{
    // Uses the default encoding, so the text shows an empty route, "Off" and false whatever the
    // members hold.
    return mapText(toJson());
}
