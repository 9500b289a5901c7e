#pragma once

#include "sim_failure.h"

#include "models/node_model.h"
#include "models/user_model.h"
#include "shared/rpc_common.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A scenario file that cannot be used; the message names the offending key.
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScenarioUser {
    VeltraneUser user; // reported once signed in
    std::optional<std::string> password; // absent: the account signs in only by single sign-on
    std::optional<QByteArray> totpKey; // set: the sign-in asks for an authenticator code
    std::optional<int> ssoPolls; // set: single sign-on works, finishing at this poll
};

struct ScenarioNode {
    VeltraneNode node;
    std::vector<VeltraneNodeCompat> kinds; // the node lists it appears in
};

struct ScenarioFault {
    RPCProcedureName procedure;
    int times;
    SimFailure failure;
};

// What a test scenario may fix in advance of the otherwise fresh values the sign-in hands out, so that a
// test knows them.
struct ScenarioFixedIds {
    std::optional<std::string> mfaId;
    std::optional<std::string> ssoSessionId;
    std::optional<std::string> token;
};

struct ScenarioTimings {
    std::chrono::milliseconds routeStart {1500};
    std::chrono::milliseconds routeStop {800};
    std::chrono::milliseconds reconnect {2500};
    std::chrono::milliseconds restartPause {1500};
};

// Everything the stand-in daemon pretends the platform and the machine hold: accounts, nodes, services,
// versions, timings, and the faults to inject from the start.
class Scenario {
public:
    // Reads a scenario file; throws ScenarioError when it is missing, not JSON or not well formed.
    static Scenario fromFile(const QString &path);
    // The realistic scenario compiled into the program, and its JSON for variations of it.
    static Scenario builtIn();
    static nlohmann::ordered_json builtInJson();
    static Scenario fromJson(const nlohmann::ordered_json &root);

    // A test scenario accepts `fixedTestCode` as an authenticator code; no other scenario does.
    bool isTestScenario() const { return m_contents->testScenario; }
    const std::optional<std::string> &fixedTestCode() const { return m_contents->fixedTestCode; }
    // Guessable ids would let anyone finish another's sign-in, so only a test scenario fixes them.
    const ScenarioFixedIds &fixedIds() const { return m_contents->fixedIds; }
    const std::optional<std::string> &buildId() const { return m_contents->buildId; }
    const std::optional<std::string> &preBootError() const { return m_contents->preBootError; }
    const std::string &consoleUrl() const { return m_contents->consoleUrl; }
    const ScenarioTimings &timings() const { return m_contents->timings; }

    // The account with this e-mail, compared without regard to case, or null.
    const ScenarioUser *findUser(const QString &email) const;
    const std::vector<ScenarioUser> &users() const { return m_contents->users; }
    const std::vector<ScenarioNode> &nodes() const { return m_contents->nodes; }
    const nlohmann::ordered_json &services() const { return m_contents->services; }
    const nlohmann::ordered_json &dataSources() const { return m_contents->dataSources; }
    const nlohmann::ordered_json &latestVersion() const { return m_contents->latestVersion; }
    const std::vector<ScenarioFault> &faults() const { return m_contents->faults; }
    const std::vector<std::pair<RPCProcedureName, std::chrono::milliseconds>> &delays() const
    {
        return m_contents->delays;
    }

private:
    struct Contents {
        bool testScenario = false;
        std::optional<std::string> fixedTestCode;
        ScenarioFixedIds fixedIds;
        std::optional<std::string> buildId;
        std::optional<std::string> preBootError;
        std::string consoleUrl;
        ScenarioTimings timings;
        std::vector<ScenarioUser> users;
        std::vector<ScenarioNode> nodes;
        nlohmann::ordered_json services = nlohmann::ordered_json::array();
        nlohmann::ordered_json dataSources = nlohmann::ordered_json::array();
        nlohmann::ordered_json latestVersion = nlohmann::ordered_json::object();
        std::vector<ScenarioFault> faults;
        std::vector<std::pair<RPCProcedureName, std::chrono::milliseconds>> delays;
    };

    explicit Scenario(Contents contents);

    // Read only once built: copies, one for each stand-in daemon, share it.
    std::shared_ptr<const Contents> m_contents;
};
