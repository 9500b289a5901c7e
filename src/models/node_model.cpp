/*
 * Builds nodes from the daemon's JSON and maps each route role to its slot, node list and label.
 * Both public JSON constructors end in one private constructor, which reads the required keys and
 * then keeps the whole object as compact text. toJson and sameObject work from that text, so later
 * changes to the public fields do not reach them. A pool finds the list for a role through the
 * table in nodeRoleInfo.
 */
#include "models/node_model.h"

#include "models/base_model.h"

#include <stdexcept>

using Json = nlohmann::ordered_json;

namespace {

constexpr std::string_view nodeCompatName(VeltraneNodeCompat member)
{
    switch (member) {
    case VeltraneNodeCompat::pu:
        return "pu";
    case VeltraneNodeCompat::master:
        return "master";
    case VeltraneNodeCompat::zurazavu:
        return "zurazavu";
    }
    return {};
}

constexpr std::string_view nodeRoleName(NodeRole member)
{
    switch (member) {
    case NodeRole::pu1:
        return "pu1";
    case NodeRole::pu2:
        return "pu2";
    case NodeRole::slave:
        return "slave";
    case NodeRole::master:
        return "master";
    case NodeRole::holo:
        return "holo";
    }
    return {};
}

} // namespace

std::string_view toString(VeltraneNodeCompat compat)
{
    return enumName(nodeCompatName(compat));
}

template <> std::optional<VeltraneNodeCompat> fromString<VeltraneNodeCompat>(std::string_view name)
{
    return enumFromName<VeltraneNodeCompat>(nodeCompatName, name);
}

std::string_view toString(NodeRole role)
{
    return enumName(nodeRoleName(role));
}

template <> std::optional<NodeRole> fromString<NodeRole>(std::string_view name)
{
    return enumFromName<NodeRole>(nodeRoleName, name);
}

const NodeRoleInfo &nodeRoleInfo(NodeRole role)
{
    // Rows are indexed by the role's number and must stay in the order of NodeRole: slave is 2, so
    // it takes the third row, slot "ps2" with the pu list.
    static constexpr std::array<NodeRoleInfo, 5> table {{
        {"pu1", VeltraneNodeCompat::pu, "no_translate.pu1"},
        {"pu2", VeltraneNodeCompat::pu, "no_translate.pu2"},
        {"ps2", VeltraneNodeCompat::pu, "no_translate.slave"},
        {"ps1", VeltraneNodeCompat::master, "no_translate.master"},
        {"pr", VeltraneNodeCompat::zurazavu, "no_translate.zurazavu"},
    }};
    // A negative value wraps to a huge index, so the single comparison below catches both ends.
    const auto index = std::size_t(role);
    if (index >= table.size())
        throw std::out_of_range("enumeration value without a name");
    return table[index];
}

VeltraneNode::VeltraneNode(const Json &json)
    : VeltraneNode(json, false)
{
}

// The second argument is not inspected; it only selects the constructor that skips the walk, so
// the caller must pass a `json` that lies inside the checked value.
VeltraneNode::VeltraneNode(const Json &json, const NestingChecked &)
    : VeltraneNode(json, true)
{
}

VeltraneNode::VeltraneNode(const Json &json, bool nestingChecked)
{
    const JsonObjectReader object(json);
    id = object.text("_id");
    masterCompatible = object.flag("masterCompatible");
    // Failures inside the nested reader carry the outer key: a missing "active" is reported as
    // "status.active".
    active = object.object("status", [](const JsonObjectReader &status) { return status.flag("active"); });
    object.object("location", [this](const JsonObjectReader &location) {
        country = location.text("country");
        continent = location.text("continent");
        lat = location.number("lat");
        lng = location.number("lng");
    });
    address = object.text("address");
    // Writing the text recurses over the nesting.
    if (!nestingChecked)
        requireNestingWithin(json, {});
    // Keys keep their received order, so two objects with equal content in a different order count
    // as different in sameObject.
    m_text = QByteArray::fromStdString(json.dump());
}

// The text must be valid JSON, because toJson parses it and an empty text would throw.
VeltraneNode::VeltraneNode()
    : m_text(QByteArrayLiteral("{}"))
{
}

Json VeltraneNode::toJson() const
{
    return Json::parse(m_text.begin(), m_text.end());
}

// The address is empty, so empty nodes compare equal to one another.
VeltraneNode VeltraneNode::emptyNode()
{
    return VeltraneNode();
}

QString VeltraneNode::toString() const
{
    Json pairs = Json::object();
    pairs["id"] = id.toStdString();
    pairs["address"] = address.toStdString();
    pairs["master"] = masterCompatible;
    pairs["active"] = active;
    pairs["country"] = country.toStdString();
    pairs["continent"] = continent.toStdString();
    return mapText(pairs);
}

VeltraneNodePool VeltraneNodePool::getPoolFromRPC(const std::array<QList<VeltraneNode>, 3> &lists)
{
    return VeltraneNodePool {lists[0], lists[1], lists[2]};
}

// The reference points into this pool and is valid only as long as the pool lives.
const QList<VeltraneNode> &VeltraneNodePool::candidates(NodeRole role) const
{
    switch (nodeRoleInfo(role).candidates) {
    case VeltraneNodeCompat::pu:
        return vnodes;
    case VeltraneNodeCompat::master:
        return masters;
    case VeltraneNodeCompat::zurazavu:
        // Leaves the switch for the final return, which gives the function a result on every path.
        break;
    }
    return holos;
}
