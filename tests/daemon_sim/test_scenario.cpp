/*
 * Checks the scenario data the simulated daemon runs on, from the built-in set to refused input.
 * The first test walks the built-in scenario and collects what it contains. The parameterised test
 * takes a fresh copy of the built-in JSON, damages one spot and expects fromJson to throw a
 * ScenarioError that names the key. The last test does the same for files that are absent or cut
 * short.
 */
#include "scenario.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

using json = nlohmann::ordered_json;

TEST(BuiltInScenario, CoversEveryCaseADemonstrationNeeds)
{
    const Scenario scenario = Scenario::builtIn();
    // The built-in data is not a test scenario, which is why tests that want a fixed code must
    // switch the flag on themselves.
    EXPECT_FALSE(scenario.isTestScenario());
    EXPECT_FALSE(scenario.fixedTestCode());

    std::set<QString> continents;
    // Compared for equality below, so a missing kind fails the test and so does an additional one.
    std::set<VeltraneNodeCompat> kinds;
    int inTwoLists = 0;
    for (const ScenarioNode &entry : scenario.nodes()) {
        continents.insert(entry.node.continent);
        kinds.insert(entry.kinds.begin(), entry.kinds.end());
        // The comparison adds 1 for a node that belongs to more than one list, and 0 otherwise.
        inTwoLists += entry.kinds.size() > 1;
        EXPECT_LE(std::abs(entry.node.lat), 90.0) << entry.node.address.toStdString();
        EXPECT_LE(std::abs(entry.node.lng), 180.0) << entry.node.address.toStdString();
    }
    EXPECT_GE(scenario.nodes().size(), 40u);
    EXPECT_EQ(continents,
        (std::set<QString> {QStringLiteral("Africa"), QStringLiteral("Antarctica"), QStringLiteral("Asia"),
            QStringLiteral("Europe"), QStringLiteral("North America"), QStringLiteral("Oceania"),
            QStringLiteral("South America")}));
    EXPECT_EQ(kinds,
        (std::set<VeltraneNodeCompat> {
            VeltraneNodeCompat::pu, VeltraneNodeCompat::master, VeltraneNodeCompat::zurazavu}));
    EXPECT_GT(inTwoLists, 0);

    int mfa = 0, sso = 0, passwordOnly = 0;
    for (const ScenarioUser &user : scenario.users()) {
        mfa += user.totpKey.has_value();
        sso += user.ssoPolls.has_value();
        // Counts accounts that a password alone can open. An account with a password and a TOTP
        // key raises mfa but not this counter.
        passwordOnly += user.password && !user.totpKey && !user.ssoPolls;
    }
    EXPECT_GT(mfa, 0);
    EXPECT_GT(sso, 0);
    EXPECT_GT(passwordOnly, 0);

    std::set<std::pair<bool, bool>> serviceKinds; // online, with local URIs
    for (const json &service : scenario.services())
        serviceKinds.emplace(service.at("status").at("active").get<bool>(), service.contains("localURIs"));
    // Two booleans give four possible pairs, so a size of 4 means that online and offline services
    // both occur with and without local URIs.
    EXPECT_EQ(serviceKinds.size(), 4u);
    EXPECT_NE(std::find(scenario.dataSources().begin(), scenario.dataSources().end(), "local_traffic_capture"),
        scenario.dataSources().end());
}

// One way to spoil a valid scenario: damage edits the JSON in place, and message is a part of the
// error text that must result.
struct BrokenCase {
    const char *name;
    std::function<void(json &)> damage;
    const char *message;
};

class BrokenScenario : public testing::TestWithParam<BrokenCase> { };

TEST_P(BrokenScenario, IsRefusedNamingTheKey)
{
    // A new copy for each case, so one case's damage cannot reach the next.
    json scenario = Scenario::builtInJson();
    GetParam().damage(scenario);
    try {
        Scenario::fromJson(scenario);
        // Reached when the damaged scenario loads without an exception. An exception of another
        // type is not caught here and fails the test as well.
        FAIL() << "accepted";
    } catch (const ScenarioError &error) {
        // A substring search, so the case may give just the key path where the rest of the wording
        // does not matter.
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

// Indexes in the messages count from zero and match the element that was damaged: users[1] is the
// second user. The cases therefore depend on the order of the built-in users, nodes and services.
// For example, zero_sso_polls edits the third user, so an account inserted before it shifts the
// target.
INSTANTIATE_TEST_SUITE_P(Loading, BrokenScenario,
    testing::Values(BrokenCase {"not_an_object", [](json &s) { s = json::array(); }, "scenario: must be an object"},
        BrokenCase {"no_users", [](json &s) { s.erase("users"); }, "scenario.users: is missing"},
        BrokenCase {"user_without_email", [](json &s) { s["users"][1]["user"].erase("email"); },
            "scenario.users[1].user.email: is missing"},
        BrokenCase {"repeated_email", [](json &s) { s["users"][1]["user"]["email"] = s["users"][0]["user"]["email"]; },
            "scenario.users[1]: repeats the e-mail"},
        BrokenCase {"bad_totp_secret", [](json &s) { s["users"][1]["totpSecret"] = "not base32!"; },
            "scenario.users[1].totpSecret"},
        BrokenCase {"zero_sso_polls", [](json &s) { s["users"][2]["ssoPolls"] = 0; }, "scenario.users[2].ssoPolls"},
        BrokenCase {"unknown_node_list", [](json &s) { s["nodes"][3]["lists"] = {"exit"}; }, "scenario.nodes[3].lists"},
        BrokenCase {"latitude_as_text", [](json &s) { s["nodes"][0]["node"]["location"]["lat"] = "50.1"; },
            "scenario.nodes[0].node.location.lat: expected a number"},
        BrokenCase {"service_without_local_ip", [](json &s) { s["services"][0].erase("localIP"); },
            "scenario.services[0].localIP: is missing"},
        BrokenCase {"version_without_tag", [](json &s) { s["latestVersion"].erase("tag"); },
            "scenario.latestVersion.tag: is missing"},
        BrokenCase {"test_code_outside_test_scenario", [](json &s) { s["fixedTestCode"] = "123456"; },
            "scenario.fixedTestCode: is allowed only in a test scenario"},
        BrokenCase {"fixed_ids_outside_test_scenario",
            [](json &s) {
                s["fixedIds"] = {{"token", "t"}};
            },
            "scenario.fixedIds: is allowed only in a test scenario"},
        BrokenCase {"fixed_ids_as_text",
            [](json &s) {
                // The flag is set so that the wrong type is what gets reported, not the use of
                // fixedIds outside a test scenario.
                s["testScenario"] = true;
                s["fixedIds"] = "t";
            },
            "scenario.fixedIds: must be an object"},
        BrokenCase {"fixed_token_as_number",
            [](json &s) {
                s["testScenario"] = true;
                s["fixedIds"] = {{"token", 7}};
            },
            "scenario.fixedIds.token: must be text"},
        BrokenCase {"fault_with_unknown_class",
            [](json &s) {
                // The outer braces make an array holding one object, hence the index in faults[0].
                s["faults"] = {{{"procedure", "get_route"}, {"times", 1}, {"errorClass", "x"}}};
            },
            "scenario.faults[0].errorClass"},
        BrokenCase {"delay_of_unknown_procedure",
            [](json &s) {
                // Two levels of braces make an object here, so the path names the procedure and
                // has no index.
                s["delays"] = {{"get_weather", 5}};
            },
            "scenario.delays.get_weather: names no procedure"},
        BrokenCase {"fault_of_unknown_procedure",
            [](json &s) {
                s["faults"] = {{{"procedure", "get_weather"}, {"times", 1}, {"errorClass", "sdk"}}};
            },
            "scenario.faults[0].procedure: names no procedure"},
        BrokenCase {"negative_delay",
            [](json &s) {
                s["delays"] = {{"get_route", -5}};
            },
            "scenario.delays.get_route"}),
    [](const testing::TestParamInfo<BrokenCase> &row) { return std::string(row.param.name); });

TEST(ScenarioFile, ReportsAMissingOrDamagedFile)
{
    QTemporaryDir dir;
    EXPECT_THROW(Scenario::fromFile(dir.filePath(QStringLiteral("absent.json"))), ScenarioError);
    QFile file(dir.filePath(QStringLiteral("broken.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"users\": [");
    // Closing flushes the text to disk before fromFile opens the same path.
    file.close();
    try {
        Scenario::fromFile(file.fileName());
        FAIL() << "accepted";
    } catch (const ScenarioError &error) {
        EXPECT_NE(std::string(error.what()).find("is not JSON"), std::string::npos) << error.what();
    }
}

} // namespace
