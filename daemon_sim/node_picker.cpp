#include "node_picker.h"

#include "sim_failure.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <optional>
#include <set>

using json = nlohmann::ordered_json;

namespace {

struct Hop {
    const char *slot;
    const char *kind;
    std::string RouteNodes::*field;
};

// The slave sits in slot ps2 and the master in ps1.
constexpr std::array<Hop, 5> hops {{
    {"pu1", "pu", &RouteNodes::pu1},
    {"pu2", "pu", &RouteNodes::pu2},
    {"ps2", "pu", &RouteNodes::ps2},
    {"ps1", "master", &RouteNodes::ps1},
    {"pr", "zurazavu", &RouteNodes::pr},
}};

struct Choice {
    std::optional<std::string> country;
    std::optional<std::string> ip;
    std::optional<std::string> continent;

    // Lower ranks are served first: the narrower the choice, the earlier.
    int rank() const { return ip ? 0 : country ? 1 : continent ? 2 : 3; }
};

std::optional<std::string> choiceText(const json &choice, const char *key, const std::string &slot)
{
    if (!choice.contains(key) || choice.at(key).is_null())
        return std::nullopt;
    if (!choice.at(key).is_string())
        throw SimFailure::generic("route constraint " + slot + "." + key + " must be text or null");
    return choice.at(key).get<std::string>();
}

Choice readChoice(const json &constraint, const std::string &slot)
{
    if (!constraint.is_object() || !constraint.contains(slot) || !constraint.at(slot).is_object())
        throw SimFailure::generic("route constraint lacks the object " + slot);
    const json &choice = constraint.at(slot);
    return Choice {
        choiceText(choice, "country", slot), choiceText(choice, "ip", slot), choiceText(choice, "continent", slot)};
}

bool fits(const ScenarioNode &node, const Hop &hop, const Choice &choice)
{
    return node.active && std::find(node.kinds.begin(), node.kinds.end(), hop.kind) != node.kinds.end()
        && (!choice.ip || node.address == *choice.ip) && (!choice.country || node.country == *choice.country)
        && (!choice.continent || node.continent == *choice.continent);
}

} // namespace

NodePicker::NodePicker(const std::vector<ScenarioNode> &nodes)
    : m_nodes(nodes)
{
}

RouteNodes NodePicker::pick(const json &constraint) const
{
    std::array<Choice, hops.size()> choices;
    std::array<std::size_t, hops.size()> order {};
    for (std::size_t i = 0; i < hops.size(); ++i) {
        choices[i] = readChoice(constraint, hops[i].slot);
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return choices[a].rank() < choices[b].rank(); });

    RouteNodes picked;
    std::set<std::string> used;
    for (const std::size_t i : order) {
        std::vector<const ScenarioNode *> candidates;
        for (const ScenarioNode &node : m_nodes) {
            if (!used.count(node.address) && fits(node, hops[i], choices[i]))
                candidates.push_back(&node);
        }
        if (candidates.empty())
            throw SimFailure::platform(
                "ERR_NOT_ENOUGH_NODES", std::string("No node is left for the hop ") + hops[i].slot);
        const ScenarioNode *node = candidates[QRandomGenerator::global()->bounded(int(candidates.size()))];
        used.insert(node->address);
        picked.*hops[i].field = node->address;
    }
    return picked;
}
