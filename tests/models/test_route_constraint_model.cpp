/*
 * Checks how route constraints are read from JSON, written back, cloned, compared and rendered as
 * text. The tests make a choice with byCountry or byIp, place it through slot(NodeRole), and look
 * at the outcome through toJson, the named fields or hasDuplicatedNodes. Role names differ from
 * the stored keys: master lives in ps1 and slave in ps2, so writing by role and reading by key
 * holds that mapping in place. Malformed input is judged by the key path that the thrown
 * RecordDecodingError carries.
 */
#include "models/base_model.h"
#include "models/route_constraint_model.h"

#include "models/json_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Sets the country alone. The ip stays unset, so a node built this way cannot count as a duplicate
// of another.
VeltraneNodeConstraint byCountry(const char *country)
{
    VeltraneNodeConstraint constraint;
    constraint.country = QString::fromUtf8(country);
    return constraint;
}

// The text goes in unchecked, which lets a test below use "DE" as an ip.
VeltraneNodeConstraint byIp(const char *ip)
{
    VeltraneNodeConstraint constraint;
    constraint.ip = QString::fromUtf8(ip);
    return constraint;
}

// An absent key and a null key both end as nullopt, and an unknown key such as "other" is ignored
// instead of failing the read.
TEST(VeltraneNodeConstraint, ReadsMissingAndNullKeysAsAbsent)
{
    struct Row {
        const char *json;
        std::optional<QString> country, ip, continent;
    };
    const Row rows[] = {
        {R"({"country": "DE"})", "DE", std::nullopt, std::nullopt},
        {R"({"country": null, "ip": "1.2.3.4", "continent": null})", std::nullopt, "1.2.3.4", std::nullopt},
        {R"({"continent": "Asia", "other": 1})", std::nullopt, std::nullopt, "Asia"},
        {R"({})", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row &row : rows) {
        const VeltraneNodeConstraint constraint(parse(row.json));
        EXPECT_EQ(constraint.country, row.country) << row.json;
        EXPECT_EQ(constraint.ip, row.ip) << row.json;
        EXPECT_EQ(constraint.continent, row.continent) << row.json;
    }
}

TEST(VeltraneNodeConstraint, WritesAllThreeKeysInOrder)
{
    // Unset choices are written as explicit nulls, not dropped. Comparing the dumped text also
    // fixes the key order.
    EXPECT_EQ(byIp("1.2.3.4").toJson().dump(), R"({"country":null,"ip":"1.2.3.4","continent":null})");
}

TEST(VeltraneRouteConstraint, NewConstraintIsFiveAutomaticHops)
{
    // Even an empty constraint is written with its five slots in full, because reading one back
    // fails when a slot is missing.
    EXPECT_EQ(VeltraneRouteConstraint().toJson().dump(),
        R"({"pu1":{"country":null,"ip":null,"continent":null},)"
        R"("pu2":{"country":null,"ip":null,"continent":null},)"
        R"("ps1":{"country":null,"ip":null,"continent":null},)"
        R"("ps2":{"country":null,"ip":null,"continent":null},)"
        R"("pr":{"country":null,"ip":null,"continent":null}})");
}

TEST(VeltraneRouteConstraint, RoundTripsAndClonesSlotBySlot)
{
    VeltraneRouteConstraint constraint;
    // The slots get different kinds of choice, so a slot lost or swapped on the way through JSON
    // breaks the equality below.
    constraint.slot(NodeRole::pu1) = byCountry("DE");
    constraint.slot(NodeRole::slave) = byIp("10.0.0.2");
    constraint.slot(NodeRole::holo).continent = "Asia";

    const VeltraneRouteConstraint readBack(constraint.toJson());
    EXPECT_EQ(readBack, constraint);
    EXPECT_EQ(readBack.toJson(), constraint.toJson());

    VeltraneRouteConstraint copy = constraint.clone();
    EXPECT_EQ(copy, constraint);
    // If the clone shared storage with its source, this write would turn the original's "DE" into
    // "FR" too.
    copy.pu1.country = "FR";
    EXPECT_EQ(constraint.pu1.country, "DE");
}

TEST(VeltraneRouteConstraint, MasterGoesToPs1AndSlaveToPs2)
{
    VeltraneRouteConstraint constraint;
    constraint.slot(NodeRole::master) = byIp("10.0.0.9");
    constraint.slot(NodeRole::slave) = byIp("10.0.0.8");
    const Json json = constraint.toJson();
    EXPECT_EQ(json["ps1"]["ip"], "10.0.0.9");
    EXPECT_EQ(json["ps2"]["ip"], "10.0.0.8");
    // Comparing addresses shows that slot() returns a reference to the field itself. With a copy,
    // the assignments through slot() would be lost.
    EXPECT_EQ(&constraint.slot(NodeRole::master), &constraint.ps1);
    EXPECT_EQ(&constraint.slot(NodeRole::pu2), &constraint.pu2);
}

// Two slots clash when they hold the same ip. Sharing a country is allowed, and an ip "DE" beside
// a country "DE" is no clash, since the two kinds of choice are not compared with each other.
TEST(VeltraneRouteConstraint, FindsDuplicatedNodesByIpOnly)
{
    struct Row {
        const char *what;
        NodeRole first;
        VeltraneNodeConstraint firstChoice;
        NodeRole second;
        VeltraneNodeConstraint secondChoice;
        bool duplicated;
    };
    const Row rows[] = {
        {"same country", NodeRole::pu1, byCountry("DE"), NodeRole::pu2, byCountry("DE"), false},
        {"same ip", NodeRole::pu2, byIp("10.0.0.1"), NodeRole::holo, byIp("10.0.0.1"), true},
        {"different ips", NodeRole::pu1, byIp("10.0.0.1"), NodeRole::master, byIp("10.0.0.2"), false},
        {"ip equal to a country", NodeRole::pu1, byIp("DE"), NodeRole::slave, byCountry("DE"), false},
    };
    // The five unset ips are equal to one another as optionals, so the check has to pass over them
    // or a new constraint would already count as duplicated.
    EXPECT_FALSE(VeltraneRouteConstraint().hasDuplicatedNodes());
    for (const Row &row : rows) {
        VeltraneRouteConstraint constraint;
        constraint.slot(row.first) = row.firstChoice;
        constraint.slot(row.second) = row.secondChoice;
        EXPECT_EQ(constraint.hasDuplicatedNodes(), row.duplicated) << row.what;
    }
}

TEST(VeltraneRouteConstraint, RejectsMissingOrMistypedSlots)
{
    const Json valid = VeltraneRouteConstraint().toJson();
    struct Row {
        Json json;
        std::string key;
    };
    // Slots are strict where the choices inside them are lenient: a null slot fails, a null
    // country does not. The expected key is the path to the bad value, such as "ps1.ip", and is
    // empty when the whole document is no object.
    const Row rows[] = {
        {with(valid, "ps2", missing()), "ps2"},
        {with(valid, "pr", nullptr), "pr"},
        {with(valid, "pu1", "DE"), "pu1"},
        {with(valid, "ps1", parse(R"({"ip": 5})")), "ps1.ip"},
        {with(valid, "pu2", parse(R"({"country": ["DE"]})")), "pu2.country"},
        {Json("text"), ""},
    };
    for (const Row &row : rows) {
        // A try block is used in place of EXPECT_THROW because the key inside the error has to be
        // compared as well.
        try {
            VeltraneRouteConstraint constraint(row.json);
            ADD_FAILURE() << "read " << row.json.dump();
        } catch (const RecordDecodingError &error) {
            EXPECT_EQ(error.key(), row.key) << error.what();
        }
    }
}

TEST(VeltraneRouteConstraint, TextFormIsTheMapTextOfItsJson)
{
    VeltraneRouteConstraint constraint;
    constraint.pu1 = byIp("1.1.1.1");
    // The text form leaves keys and strings unquoted, so it is meant for display and cannot be
    // parsed back as JSON.
    EXPECT_EQ(constraint.toString(),
        "{pu1: {country: null, ip: 1.1.1.1, continent: null}, pu2: {country: null, ip: null, continent: null}, "
        "ps1: {country: null, ip: null, continent: null}, ps2: {country: null, ip: null, continent: null}, "
        "pr: {country: null, ip: null, continent: null}}");
}

} // namespace
