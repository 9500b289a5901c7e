/*
 * Checks reading and writing of nodes, their identity in sets, and the tables that tie each role
 * to its slot, candidate list and label. Most nodes come from one constant object: with() takes
 * its object by value, so each case alters a copy and the constant stays intact for the next.
 * Broken nodes are recognised by the key path in the error, and role rows are compared by position
 * with kNodeRoles.
 */
#include "models/base_model.h"
#include "models/node_model.h"

#include "models/json_fixtures.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// "since", "city" and "extra" have no member checked below and show that unread data survives a
// round trip. The longitude is a whole number so that integers are tried as coordinates too.
const Json kNode = parse(R"({
    "_id": "n1", "masterCompatible": true, "status": {"active": true, "since": 3},
    "location": {"country": "DE", "continent": "Europe", "lat": 50.1, "lng": 8, "city": "Frankfurt"},
    "address": "10.0.0.1", "extra": [1, {"deep": null}]
})");

// Varies the id and the address separately, so that tests can tell which of them decides equality.
Json nodeAt(const char *id, const char *address)
{
    return with(with(kNode, "_id", id), "address", address);
}

TEST(VeltraneNode, ReadsEveryField)
{
    const VeltraneNode node(kNode);
    EXPECT_EQ(node.id, "n1");
    EXPECT_TRUE(node.masterCompatible);
    EXPECT_TRUE(node.active);
    EXPECT_EQ(node.country, "DE");
    EXPECT_EQ(node.continent, "Europe");
    EXPECT_EQ(node.address, "10.0.0.1");
    EXPECT_DOUBLE_EQ(node.lat, 50.1);
    EXPECT_DOUBLE_EQ(node.lng, 8.0);
    EXPECT_EQ(
        node.toString(), "{id: n1, address: 10.0.0.1, master: true, active: true, country: DE, continent: Europe}");
}

TEST(VeltraneNode, WritesBackTheIdenticalObject)
{
    const VeltraneNode node(kNode);
    // Comparing the texts is stricter than comparing values: the key order must hold, and the
    // longitude must come back as 8, not 8.0.
    EXPECT_EQ(node.toJson().dump(), kNode.dump());
    EXPECT_EQ(VeltraneNode(node.toJson()).toJson().dump(), kNode.dump());
}

// Changes a copy of the nested object and puts it back whole; missing() as the value removes the
// key from the location.
Json withLocation(const char *key, const Json &value)
{
    return with(kNode, "location", with(kNode["location"], key, value));
}

TEST(VeltraneNode, RejectsBrokenNodesNamingTheKey)
{
    struct Row {
        Json json;
        std::string key;
    };
    // Nested keys are reported as a dotted path, such as "location.lat". The key is empty when no
    // single field is to blame: for a node nested too deeply, here 1000 levels under "extra", or
    // an input that is not an object at all.
    const Row rows[] = {
        {with(kNode, "_id", missing()), "_id"},
        {with(kNode, "_id", 5), "_id"},
        {with(kNode, "masterCompatible", "true"), "masterCompatible"},
        {with(kNode, "status", missing()), "status"},
        {with(kNode, "status", Json::array()), "status"},
        {with(kNode, "status", parse(R"({"active":null})")), "status.active"},
        {with(kNode, "location", missing()), "location"},
        {withLocation("lat", "50.1"), "location.lat"},
        {withLocation("lng", missing()), "location.lng"},
        {withLocation("country", nullptr), "location.country"},
        {with(kNode, "address", nullptr), "address"},
        {with(kNode, "extra", deeplyNested(1000)), ""},
        {Json::array({kNode}), ""},
    };
    for (const Row &row : rows) {
        try {
            VeltraneNode node(row.json);
            ADD_FAILURE() << "read a node from " << row.json.dump();
        } catch (const RecordDecodingError &error) {
            EXPECT_EQ(error.key(), row.key) << error.what();
        }
    }
}

TEST(VeltraneNode, HugeCoordinatesAreStillNumbers)
{
    // This is the largest unsigned 64-bit value, about 1.8e19. Read through a signed integer it
    // would turn negative and fail the comparison.
    const VeltraneNode node(withLocation("lat", parse("18446744073709551615")));
    EXPECT_GT(node.lat, 1e19);
}

TEST(VeltraneNode, EqualityAndHashFollowTheAddressOnly)
{
    // The first two share an address under different ids and must be equal; the first and the last
    // share the id "a" and must differ.
    const VeltraneNode first(nodeAt("a", "10.0.0.1"));
    const VeltraneNode sameAddress(nodeAt("b", "10.0.0.1"));
    const VeltraneNode other(nodeAt("a", "10.0.0.2"));
    EXPECT_EQ(first, sameAddress);
    EXPECT_NE(first, other);
    // Equal nodes need equal hashes, or sets and maps would keep both. QSet uses qHash and the
    // standard containers use std::hash, so both are checked.
    EXPECT_EQ(qHash(first), qHash(sameAddress));
    EXPECT_EQ(std::hash<VeltraneNode> {}(first), std::hash<VeltraneNode> {}(sameAddress));
}

TEST(VeltraneNode, ASetBuiltFromThePoolKeepsTheFirstNodeOfEachAddress)
{
    const auto pool = VeltraneNodePool::getPoolFromRPC({
        QList<VeltraneNode> {VeltraneNode(nodeAt("pu", "10.0.0.1"))},
        QList<VeltraneNode> {VeltraneNode(nodeAt("master", "10.0.0.1")), VeltraneNode(nodeAt("m2", "10.0.0.2"))},
        QList<VeltraneNode> {VeltraneNode(nodeAt("holo", "10.0.0.3"))},
    });
    QSet<VeltraneNode> nodes;
    // The list order decides who wins, because inserting an equal node leaves the one already in
    // the set. Four nodes with three addresses leave three, and "pu" stays where "master" has the
    // same address.
    for (const auto *list : {&pool.vnodes, &pool.masters, &pool.holos}) {
        for (const VeltraneNode &node : *list)
            nodes.insert(node);
    }
    EXPECT_EQ(nodes.size(), 3);
    // Lookup goes by address as well, so a probe with another id finds the stored node.
    EXPECT_EQ(nodes.find(VeltraneNode(nodeAt("probe", "10.0.0.1")))->id, "pu");
}

TEST(VeltraneNode, EmptyNodeHoldsThePlaceholders)
{
    const VeltraneNode node = VeltraneNode::emptyNode();
    EXPECT_EQ(node.id, "");
    EXPECT_EQ(node.address, "");
    EXPECT_EQ(node.country, "unknown");
    EXPECT_EQ(node.continent, "unknown");
    EXPECT_FALSE(node.active);
    EXPECT_FALSE(node.masterCompatible);
    EXPECT_EQ(node.lat, 0);
    // The placeholders are not written. The resulting empty object cannot be read back as a node,
    // since "_id" is required.
    EXPECT_EQ(node.toJson(), Json::object());
}

TEST(NodeRole, EachRoleHasItsSlotCandidatesAndLabel)
{
    // With one node per list, the id of the first candidate tells which list a role draws from.
    const auto pool = VeltraneNodePool::getPoolFromRPC({
        QList<VeltraneNode> {VeltraneNode(nodeAt("pu", "1"))},
        QList<VeltraneNode> {VeltraneNode(nodeAt("master", "2"))},
        QList<VeltraneNode> {VeltraneNode(nodeAt("holo", "3"))},
    });
    struct Row {
        NodeRole role;
        std::string_view slot;
        const char *firstCandidate;
        std::string_view labelKey;
    };
    // The slave takes slot "ps2" and the master "ps1", and the slave shares its candidates with
    // pu1 and pu2. The rows must stand in the order of kNodeRoles.
    const Row rows[] = {
        {NodeRole::pu1, "pu1", "pu", "no_translate.pu1"},
        {NodeRole::pu2, "pu2", "pu", "no_translate.pu2"},
        {NodeRole::slave, "ps2", "pu", "no_translate.slave"},
        {NodeRole::master, "ps1", "master", "no_translate.master"},
        {NodeRole::holo, "pr", "holo", "no_translate.zurazavu"},
    };
    // An assertion that stops the test, because the loop runs to the size of kNodeRoles and would
    // read past the rows if a role were added there alone.
    ASSERT_EQ(std::size(rows), kNodeRoles.size());
    for (std::size_t i = 0; i < kNodeRoles.size(); ++i) {
        const Row &row = rows[i];
        EXPECT_EQ(kNodeRoles[i], row.role);
        EXPECT_EQ(nodeRoleInfo(row.role).slot, row.slot);
        EXPECT_EQ(nodeRoleInfo(row.role).labelKey, row.labelKey);
        EXPECT_EQ(pool.candidates(row.role).front().id, row.firstCandidate);
    }
}

TEST(NodeEnumerations, HaveCheckedNamesAndTextForms)
{
    EXPECT_EQ(enumText("NodeRole", NodeRole::holo), "NodeRole.holo");
    EXPECT_EQ(enumText("VeltraneNodeCompat", VeltraneNodeCompat::zurazavu), "VeltraneNodeCompat.zurazavu");
    EXPECT_EQ(toString(VeltraneNodeCompat::pu), "pu");
    EXPECT_EQ(fromString<NodeRole>("slave"), NodeRole::slave);
    EXPECT_EQ(fromString<NodeRole>("Slave"), std::nullopt);
    // Unknown text gives nullopt, but a value outside the enumeration, reachable only by a cast,
    // throws.
    EXPECT_THROW(toString(static_cast<NodeRole>(5)), std::out_of_range);
    EXPECT_THROW(nodeRoleInfo(static_cast<NodeRole>(-1)), std::out_of_range);
}

} // namespace
