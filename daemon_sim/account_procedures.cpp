/*
 * Plays the account side of the daemon: logins by password, authenticator code and single sign-on,
 * sign-out, and reads of the signed-in user and the services. registerInto binds the procedures to
 * their handlers, and a successful login of either kind ends in signIn, which records the e-mail
 * in the SimState and returns a token. Open challenges and sessions are kept between calls under
 * the id given to the caller, so login has to come before respondMfa and startSso before pollSso.
 * Refusals are thrown as SimFailure.
 */
#include "account_procedures.h"

#include "request_data.h"
#include "sim_failure.h"
#include "totp.h"

#include "models/sign_in_model.h"
#include "runtime/log_desktop.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>

using json = nlohmann::ordered_json;

namespace {

std::string freshId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

} // namespace

AccountProcedures::AccountProcedures(const Scenario &scenario, SimState &state)
    : m_scenario(scenario)
    , m_state(state)
    , m_services(scenario.services())
{
}

// The handlers capture this, so the object must outlive every call made through the table.
void AccountProcedures::registerInto(ProcedureTable &table)
{
    table.add(RPCProcedureName::do_platform_user_login, [this](const json &data) { return login(data); });
    table.add(RPCProcedureName::do_platform_user_response_mfa, [this](const json &data) { return respondMfa(data); });
    table.add(RPCProcedureName::do_platform_user_logout, [this](const json &) {
        // Signing out with nobody signed in still succeeds; it is just not logged.
        if (m_state.signedInEmail())
            logger().info("Signed out");
        m_state.setSignedInEmail(std::nullopt);
        return json::object();
    });
    table.add(RPCProcedureName::do_platform_user_sso_login, [this](const json &data) { return startSso(data); });
    table.add(RPCProcedureName::do_platform_user_sso_get_token, [this](const json &data) { return pollSso(data); });
    table.add(RPCProcedureName::get_platform_user_info, [this](const json &) { return userInfo(); });
    table.add(RPCProcedureName::get_user_services_accesses, [this](const json &) { return servicesOfUser(); });
    // Sign-up is acknowledged with an empty object and changes nothing, so the new e-mail cannot
    // log in unless the scenario already has it.
    table.add(RPCProcedureName::do_platform_user_signup, [](const json &) { return json::object(); });
}

json AccountProcedures::login(const json &data)
{
    const std::string email = request_data::text(data, "email");
    const std::string password = request_data::text(data, "password");
    const ScenarioUser *user = m_scenario.findUser(QString::fromStdString(email));
    // An unknown e-mail, a user without a password and a wrong password all give the same error.
    if (!user || !user->password || *user->password != password)
        throw SimFailure::platform(
            VeltraneAPIError::ERR_USER_EMAIL_PASSWORD_INCORRECT, QStringLiteral("Incorrect email or password."));
    if (!user->totpKey)
        return signIn(*user);
    const std::string mfaId = m_scenario.fixedIds().mfaId.value_or(freshId());
    // Keyed by id, so with a fixed mfaId a second login replaces the first one's challenge.
    m_mfaChallenges[mfaId] = user->user.email;
    logger().info("Password accepted, an authenticator code is asked for");
    return {{"mfaId", mfaId}, {"mfaTypes", json::array({"totp"})}};
}

json AccountProcedures::respondMfa(const json &data)
{
    const std::string mfaId = request_data::text(data, "mfaId");
    const std::string type = request_data::text(data, "mfaType");
    const std::string code = request_data::text(data, "mfaResponse");
    const auto challenge = m_mfaChallenges.find(mfaId);
    if (challenge == m_mfaChallenges.end())
        throw SimFailure::platform(
            VeltraneAPIError::ERR_MFA_EXPIRED, QStringLiteral("The sign-in challenge has expired."));
    if (type != "totp")
        throw SimFailure::platform(
            VeltraneAPIError::ERR_VALIDATION, QStringLiteral("Only authenticator codes are accepted."));
    const ScenarioUser *user = m_scenario.findUser(challenge->second);
    const auto &fixed = m_scenario.fixedTestCode();
    // The fixed code counts only in a test scenario, and the user must still have a totpKey.
    const bool testCode = m_scenario.isTestScenario() && fixed && *fixed == code;
    if (!user || !user->totpKey
        || !(
            testCode || Totp::verify(*user->totpKey, QString::fromStdString(code), QDateTime::currentSecsSinceEpoch())))
        throw SimFailure::platform(
            VeltraneAPIError::ERR_MFA_INVALID, QStringLiteral("The authenticator code is not valid."));
    // Erased only once the code is accepted: after a wrong code the same mfaId can be tried again,
    // after a right one it is used up. The user comes from the scenario, not from the erased
    // entry.
    m_mfaChallenges.erase(challenge);
    return signIn(*user);
}

json AccountProcedures::startSso(const json &data)
{
    const std::string email = request_data::text(data, "email");
    const ScenarioUser *user = m_scenario.findUser(QString::fromStdString(email));
    if (!user || !user->ssoPolls)
        throw SimFailure::platform(
            VeltraneAPIError::ERR_SSO_NOT_CONFIGURED, QStringLiteral("Single sign-on is not set up for this e-mail."));
    const std::string sessionId = m_scenario.fixedIds().ssoSessionId.value_or(freshId());
    m_ssoSessions[sessionId] = SsoSession {user->user.email, 0};
    logger().info("Single sign-on session opened");
    const SSOSession session {QString::fromStdString(sessionId), QStringLiteral("saml"),
        QString::fromStdString(m_scenario.consoleUrl() + "/auth/sso/saml?session=" + sessionId)};
    return session.toJson();
}

json AccountProcedures::pollSso(const json &data)
{
    const auto session = m_ssoSessions.find(request_data::text(data, "sessionID"));
    if (session == m_ssoSessions.end())
        throw SimFailure::platform(
            VeltraneAPIError::ERR_SSO_SESSION_INVALID, QStringLiteral("The single sign-on session is not valid."));
    const ScenarioUser *user = m_scenario.findUser(session->second.email);
    // The count is raised before it is compared: with ssoPolls at 3, polls one and two return an
    // empty object and the third signs in; with 0 or 1 the first does. ssoPolls can be
    // dereferenced because startSso opens no session for a user without it.
    if (!user || ++session->second.polls < *user->ssoPolls)
        return json::object();
    m_ssoSessions.erase(session);
    return signIn(*user);
}

json AccountProcedures::userInfo() const
{
    return signedInUser().user.toJson();
}

json AccountProcedures::servicesOfUser() const
{
    // Called only for its exception when nobody is signed in; the list does not depend on the
    // user.
    signedInUser();
    return {{"list", m_services}};
}

// Changes the list that servicesOfUser reports; returns false, changing nothing, when the id is
// unknown.
bool AccountProcedures::setServiceActive(const std::string &serviceId, bool active)
{
    json *service = findService(serviceId);
    if (service)
        (*service)["status"]["active"] = active;
    return service;
}

bool AccountProcedures::setServiceLocalIp(const std::string &serviceId, const std::string &localIP)
{
    json *service = findService(serviceId);
    if (service)
        (*service)["localIP"] = localIP;
    return service;
}

// The pointer leads into m_services itself, so writes through it are kept; null means no such id.
json *AccountProcedures::findService(const std::string &serviceId)
{
    const auto found = std::find_if(
        m_services.begin(), m_services.end(), [&](const json &service) { return service.at("_id") == serviceId; });
    return found == m_services.end() ? nullptr : &*found;
}

// Holds one user at a time: a new sign-in replaces the previous e-mail. A fixed token is returned
// as it stands, without the vt_ prefix.
json AccountProcedures::signIn(const ScenarioUser &user)
{
    m_state.setSignedInEmail(user.user.email.toStdString());
    logger().info(QStringLiteral("Signed in as %1").arg(user.user.email));
    return {{"value", m_scenario.fixedIds().token.value_or("vt_" + freshId())}};
}

// Looked up afresh on each call, so a recorded e-mail that the scenario does not list counts as
// nobody signed in.
const ScenarioUser &AccountProcedures::signedInUser() const
{
    const auto &email = m_state.signedInEmail();
    const ScenarioUser *user = email ? m_scenario.findUser(QString::fromStdString(*email)) : nullptr;
    if (!user)
        throw SimFailure::platform(VeltraneAPIError::ERR_AUTH_REQUIRED, QStringLiteral("Nobody is signed in."));
    return *user;
}
