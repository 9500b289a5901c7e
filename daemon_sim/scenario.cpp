/*
 * Turns scenario JSON, from a file or the built-in resource, into a checked, read-only Scenario.
 * Small readers fetch one value each and carry along its path, so the first problem ends the load
 * with a ScenarioError that names the place, and no half-filled Scenario gets out. fromJson fills
 * a Contents value section by section, reading testScenario first because the fixed values depend
 * on it. The finished contents are then frozen behind a shared pointer. Top-level keys it does not
 * know are ignored.
 */
#include "scenario.h"

#include "totp.h"

#include "models/base_model.h"
#include "models/tenant_access_model.h"
#include "models/version_model.h"

#include <QFile>

#include <algorithm>

using json = nlohmann::ordered_json;

namespace {

// Being noreturn lets callers end a failed check here without a return value. A message reads like
// "scenario.users[2].password: must be text".
[[noreturn]] void fail(const std::string &where, const std::string &what)
{
    throw ScenarioError(where + ": " + what);
}

// Returns a reference into `object`, so the caller must keep that JSON alive. A key that is
// present but null is returned too, and is left to the caller's type check.
const json &member(const json &object, const std::string &key, const std::string &where)
{
    if (!object.is_object())
        fail(where, "must be an object");
    const auto found = object.find(key);
    if (found == object.end())
        fail(where + "." + key, "is missing");
    return *found;
}

// Checks only the type: empty text passes.
std::string text(const json &object, const std::string &key, const std::string &where)
{
    const json &value = member(object, key, where);
    if (!value.is_string())
        fail(where + "." + key, "must be text");
    return value.get<std::string>();
}

// Absent and null both mean none, but a value of another type still fails instead of passing for
// absent.
std::optional<std::string> optionalText(const json &object, const std::string &key, const std::string &where)
{
    if (!object.contains(key) || object.at(key).is_null())
        return std::nullopt;
    return text(object, key, where);
}

// Takes whole JSON numbers only: 3 passes, while 3.0 and "3" fail.
int count(const json &object, const std::string &key, const std::string &where, int minimum)
{
    const json &value = member(object, key, where);
    if (!value.is_number_integer() || value.get<long long>() < minimum)
        fail(where + "." + key, "must be an integer of at least " + std::to_string(minimum));
    return value.get<int>();
}

const json &array(const json &object, const std::string &key, const std::string &where)
{
    const json &value = member(object, key, where);
    if (!value.is_array())
        fail(where + "." + key, "must be a list");
    return value;
}

// Indexes count from 0: "scenario.nodes" and 2 give "scenario.nodes[2]".
std::string at(const std::string &where, std::size_t index)
{
    return where + "[" + std::to_string(index) + "]";
}

// Reads `value` with the record type the daemon sends it as, so the scenario can hold nothing a client
// could not read.
template <typename Record> Record record(const json &value, const std::string &where)
{
    try {
        return Record(value);
    } catch (const RecordDecodingError &error) {
        // An empty key means the value as a whole is at fault, so the path stays as it is; a key
        // such as country is appended to it.
        fail(error.key().empty() ? where : where + "." + error.key(), error.problem());
    }
}

ScenarioUser readUser(const json &entry, const std::string &where)
{
    // Braced initialisers run left to right, so member has established that entry is an object
    // before the optional keys are looked up.
    ScenarioUser user {record<VeltraneUser>(member(entry, "user", where), where + ".user"),
        optionalText(entry, "password", where), std::nullopt, std::nullopt};
    if (const auto secret = optionalText(entry, "totpSecret", where)) {
        user.totpKey = Totp::decodeBase32(QString::fromStdString(*secret));
        // Refuses text that does not decode and text that decodes to no bytes. An account without
        // an authenticator leaves totpSecret out or null.
        if (!user.totpKey || user.totpKey->isEmpty())
            fail(where + ".totpSecret", "must be a base32 secret");
    }
    // Unlike the optional texts, a null here fails, because the key is present and must hold an
    // integer. The earliest poll that can finish is the first, hence the minimum of 1.
    if (entry.contains("ssoPolls"))
        user.ssoPolls = count(entry, "ssoPolls", where, 1);
    return user;
}

ScenarioNode readNode(const json &entry, const std::string &where)
{
    ScenarioNode node {record<VeltraneNode>(member(entry, "node", where), where + ".node"), {}};
    for (const json &kind : array(entry, "lists", where)) {
        // Asking for text from another JSON type would throw the library's own exception, so such
        // an entry becomes none and fails with the same message as an unknown name.
        const auto compat = kind.is_string() ? fromString<VeltraneNodeCompat>(kind.get<std::string>()) : std::nullopt;
        if (!compat)
            fail(where + ".lists", "holds only pu, master and zurazavu");
        node.kinds.push_back(*compat);
    }
    // Without a list the node would show up in no node list a client can ask for.
    if (node.kinds.empty())
        fail(where + ".lists", "must name at least one list");
    return node;
}

// Serves both faults and delays, so a misspelt procedure stops the load instead of leaving an
// entry that matches nothing.
RPCProcedureName procedureName(const std::string &name, const std::string &where)
{
    const auto procedure = fromString<RPCProcedureName>(name);
    if (!procedure)
        fail(where, "names no procedure");
    return *procedure;
}

SimFailure readFailure(const json &entry, const std::string &where)
{
    const auto errorClass = fromString<RPCErrorClass>(text(entry, "errorClass", where));
    if (!errorClass)
        fail(where + ".errorClass", "must be platform, sdk or generic");
    // The data goes through unchecked as the failure's payload; when absent it is an empty object.
    return SimFailure(*errorClass, entry.value("data", json::object()));
}

std::chrono::milliseconds milliseconds(const json &object, const std::string &key, const std::string &where)
{
    return std::chrono::milliseconds(count(object, key, where, 0));
}

} // namespace

namespace {

// Also opens resource paths, since QFile treats a leading ":/" as one. Unreadable files and
// invalid JSON both become ScenarioError, so callers have one type to catch.
json readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ScenarioError("cannot read the scenario " + path.toStdString() + ": " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    try {
        return json::parse(bytes.begin(), bytes.end());
    } catch (const json::parse_error &error) {
        throw ScenarioError("the scenario " + path.toStdString() + " is not JSON: " + error.what());
    }
}

// Shared by the duplicate check during loading and by findUser afterwards, so both agree on when
// two e-mails are the same. The pointer is valid only until the vector changes.
const ScenarioUser *findUserIn(const std::vector<ScenarioUser> &users, const QString &email)
{
    const auto found = std::find_if(users.begin(), users.end(),
        [&](const ScenarioUser &entry) { return entry.user.email.compare(email, Qt::CaseInsensitive) == 0; });
    return found == users.end() ? nullptr : &*found;
}

} // namespace

Scenario Scenario::fromFile(const QString &path)
{
    return fromJson(readJson(path));
}

Scenario Scenario::builtIn()
{
    return fromJson(builtInJson());
}

// Q_INIT_RESOURCE declares a function that must be in the global namespace, so this body cannot
// move into the unnamed namespace above.
json Scenario::builtInJson()
{
    // The resource lives in a static library, whose initialiser the linker would otherwise drop.
    Q_INIT_RESOURCE(sim_resources);
    return readJson(QStringLiteral(":/daemon_sim/default_scenario.json"));
}

Scenario Scenario::fromJson(const json &root)
{
    const std::string where = "scenario";
    if (!root.is_object())
        fail(where, "must be an object");
    Contents scenario;
    if (root.contains("testScenario")) {
        if (!root.at("testScenario").is_boolean())
            fail(where + ".testScenario", "must be true or false");
        scenario.testScenario = root.at("testScenario").get<bool>();
    }
    scenario.fixedTestCode = optionalText(root, "fixedTestCode", where);
    if (scenario.fixedTestCode && !scenario.testScenario)
        fail(where + ".fixedTestCode", "is allowed only in a test scenario");
    if (root.contains("fixedIds")) {
        const std::string idsWhere = where + ".fixedIds";
        // Tested before the contents, so outside a test scenario even an empty fixedIds object is
        // refused.
        if (!scenario.testScenario)
            fail(idsWhere, "is allowed only in a test scenario");
        const json &ids = root.at("fixedIds");
        if (!ids.is_object())
            fail(idsWhere, "must be an object");
        scenario.fixedIds = ScenarioFixedIds {optionalText(ids, "mfaId", idsWhere),
            optionalText(ids, "ssoSessionId", idsWhere), optionalText(ids, "token", idsWhere)};
    }
    scenario.buildId = optionalText(root, "buildId", where);
    scenario.preBootError = optionalText(root, "preBootError", where);
    scenario.consoleUrl = text(root, "consoleUrl", where);

    if (root.contains("timings")) {
        const json &timings = root.at("timings");
        const std::string timingsWhere = where + ".timings";
        // Pairs each key with the member it sets. A key left out keeps its default: giving only
        // routeStopMs as 0 leaves routeStart at 1500 ms.
        for (const auto &[key, field] : {std::pair {"routeStartMs", &ScenarioTimings::routeStart},
                 std::pair {"routeStopMs", &ScenarioTimings::routeStop},
                 std::pair {"reconnectMs", &ScenarioTimings::reconnect},
                 std::pair {"restartPauseMs", &ScenarioTimings::restartPause}}) {
            if (timings.contains(key))
                scenario.timings.*field = milliseconds(timings, key, timingsWhere);
        }
    }

    const json &users = array(root, "users", where);
    for (std::size_t i = 0; i < users.size(); ++i) {
        ScenarioUser user = readUser(users[i], at(where + ".users", i));
        // Compares with the users read so far, so the error names the later of two equal e-mails.
        // Ignoring case here keeps findUser from having two candidates.
        if (findUserIn(scenario.users, user.user.email))
            fail(at(where + ".users", i), "repeats the e-mail " + user.user.email.toStdString());
        scenario.users.push_back(std::move(user));
    }

    const json &nodes = array(root, "nodes", where);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        scenario.nodes.push_back(readNode(nodes[i], at(where + ".nodes", i)));

    scenario.services = array(root, "services", where);
    // Decodes each service only for the check and drops the result; the JSON is kept as the
    // scenario wrote it. latestVersion is treated the same way below.
    for (std::size_t i = 0; i < scenario.services.size(); ++i)
        record<VeltraneTenantAccess>(scenario.services[i], at(where + ".services", i));

    scenario.dataSources = array(root, "dataSources", where);
    for (std::size_t i = 0; i < scenario.dataSources.size(); ++i) {
        if (!scenario.dataSources[i].is_string())
            fail(at(where + ".dataSources", i), "must be text");
    }

    scenario.latestVersion = member(root, "latestVersion", where);
    record<VeltraneVersion>(scenario.latestVersion, where + ".latestVersion");

    if (root.contains("faults")) {
        const json &faults = array(root, "faults", where);
        for (std::size_t i = 0; i < faults.size(); ++i) {
            const std::string faultWhere = at(where + ".faults", i);
            const RPCProcedureName procedure
                = procedureName(text(faults[i], "procedure", faultWhere), faultWhere + ".procedure");
            // Entries keep their order, and one procedure may appear in several. A fault must
            // apply at least once, so 0 times is refused.
            scenario.faults.push_back(ScenarioFault {
                procedure, count(faults[i], "times", faultWhere, 1), readFailure(faults[i], faultWhere)});
        }
    }
    if (root.contains("delays")) {
        const json &delays = root.at("delays");
        if (!delays.is_object())
            fail(where + ".delays", "must be an object");
        // Goes through milliseconds by key, so a bad delay is reported with its procedure's name
        // in the path. A delay of 0 is allowed.
        for (const auto &[procedure, value] : delays.items())
            scenario.delays.emplace_back(procedureName(procedure, where + ".delays." + procedure),
                milliseconds(delays, procedure, where + ".delays"));
    }
    return Scenario(std::move(scenario));
}

// Copies of a Scenario share these contents, so references and pointers from the accessors hold
// while any copy lives.
Scenario::Scenario(Contents contents)
    : m_contents(std::make_shared<const Contents>(std::move(contents)))
{
}

const ScenarioUser *Scenario::findUser(const QString &email) const
{
    return findUserIn(m_contents->users, email);
}
