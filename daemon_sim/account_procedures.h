#pragma once

#include "procedure_table.h"
#include "scenario.h"
#include "sim_state.h"

#include <map>
#include <string>

// Sign-in by password, by authenticator code and by single sign-on, the signed-in user and the
// services of their organisation. Tokens are made up and never logged.
class AccountProcedures {
public:
    AccountProcedures(const Scenario &scenario, SimState &state);

    void registerInto(ProcedureTable &table);

    // Reports the service with this id online or offline from now on; false when no service has it.
    bool setServiceActive(const std::string &serviceId, bool active);
    // Reports the service with this id at `localIP` from now on, whatever the text; false when no
    // service has it.
    bool setServiceLocalIp(const std::string &serviceId, const std::string &localIP);

private:
    nlohmann::ordered_json login(const nlohmann::ordered_json &data);
    nlohmann::ordered_json respondMfa(const nlohmann::ordered_json &data);
    nlohmann::ordered_json startSso(const nlohmann::ordered_json &data);
    nlohmann::ordered_json pollSso(const nlohmann::ordered_json &data);
    nlohmann::ordered_json userInfo() const;
    nlohmann::ordered_json servicesOfUser() const;
    nlohmann::ordered_json signIn(const ScenarioUser &user);
    const ScenarioUser &signedInUser() const;
    nlohmann::ordered_json *findService(const std::string &serviceId);

    struct SsoSession {
        QString email;
        int polls = 0;
    };

    const Scenario &m_scenario;
    SimState &m_state;
    std::map<std::string, QString> m_mfaChallenges; // challenge id to e-mail
    std::map<std::string, SsoSession> m_ssoSessions;
    nlohmann::ordered_json m_services; // the scenario's, with their online status as it now is
};
