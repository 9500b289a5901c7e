/*
 * Holds the daemon's settings, the signed-in account and each account's routes, and mirrors them
 * to a JSON file when a path is given. load() is meant to run once before use; after that every
 * change made through a setter or a route method is written at once by save(). toJson() and load()
 * have to agree on keys and types, because a missing key makes the whole file count as damaged.
 * Route ids are reserved on disk in blocks, so that handing one out seldom needs a write.
 */
#include "sim_state.h"

#include "runtime/log_desktop.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

using json = nlohmann::ordered_json;

SimState::SimState(QString path)
    : m_path(std::move(path))
{
}

void SimState::load()
{
    // No file yet is the normal first run: the defaults stay and nothing is logged.
    if (m_path.isEmpty() || !QFile::exists(m_path))
        return;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        logger().error(
            QStringLiteral("Cannot read the state file %1, starting empty").arg(m_path), LogError(file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    try {
        const json root = json::parse(bytes.begin(), bytes.end());
        // Everything is read into a separate object that replaces this one only at the end. An
        // exception halfway, from a missing key or a wrong type, leaves the current values
        // untouched.
        SimState loaded(m_path);
        // Null means that nobody is signed in; the key itself must be present, as at() throws
        // otherwise.
        if (!root.at("signedInEmail").is_null())
            loaded.m_signedInEmail = root.at("signedInEmail").get<std::string>();
        if (!root.at("applicationMode").is_null())
            loaded.m_applicationMode = fromString<ApplicationMode>(root.at("applicationMode").get<std::string>());
        loaded.m_autoReconnect = root.at("autoReconnect").get<bool>();
        loaded.m_killSwitch = root.at("killSwitch").get<bool>();
        loaded.m_sdkConfig = SDKConfig::fromJson(root.at("sdkConfig"));
        loaded.m_debugLog = root.at("debugLog").get<bool>();
        // JSON object keys are strings, so "42" is turned back into 42. A key that is no number
        // throws and ends in the handler below.
        for (const auto &[email, routes] : root.at("platformRoutes").items()) {
            for (const auto &[key, definition] : routes.items())
                loaded.m_platformRoutes[email][std::stoll(key)] = definition;
        }
        // Both counters start at the saved mark, so the first takeRouteId() reserves a new block.
        loaded.m_nextRouteId = loaded.m_routeIdsReserved = root.at("nextRouteId").get<qint64>();
        *this = std::move(loaded);
        logger().info(QStringLiteral("State read from %1").arg(m_path));
    } catch (const std::exception &error) {
        logger().error(QStringLiteral("The state file %1 is damaged, starting empty").arg(m_path), LogError(error));
    }
}

void SimState::setSignedInEmail(std::optional<std::string> email)
{
    // Only the account changes: the routes stored under the earlier address remain and are found
    // again at its next sign-in.
    m_signedInEmail = std::move(email);
    save();
}

void SimState::setApplicationMode(ApplicationMode mode)
{
    m_applicationMode = mode;
    save();
}

void SimState::setConnectionSettings(bool autoReconnect, bool killSwitch)
{
    m_autoReconnect = autoReconnect;
    m_killSwitch = killSwitch;
    save();
}

void SimState::setSdkConfig(SDKConfig config)
{
    m_sdkConfig = std::move(config);
    save();
}

void SimState::setDebugLog(bool enabled)
{
    m_debugLog = enabled;
    save();
}

// Gives a reference in every case, to a shared empty map when nobody is signed in or the account
// has no entry. It looks up with find(), so reading does not create an entry.
const SimState::PlatformRoutes &SimState::platformRoutes() const
{
    static const PlatformRoutes none;
    if (!m_signedInEmail)
        return none;
    const auto found = m_platformRoutes.find(*m_signedInEmail);
    return found == m_platformRoutes.end() ? none : found->second;
}

// Null when nobody is signed in. Otherwise the lookup creates an empty entry for an account that
// has none yet.
SimState::PlatformRoutes *SimState::signedInRoutes()
{
    return m_signedInEmail ? &m_platformRoutes[*m_signedInEmail] : nullptr;
}

// A definition already stored under `key` is replaced. With nobody signed in, the call changes and
// saves nothing.
void SimState::putPlatformRoute(long long key, json definition)
{
    if (PlatformRoutes *routes = signedInRoutes()) {
        (*routes)[key] = std::move(definition);
        save();
    }
}

void SimState::deletePlatformRoute(long long key)
{
    if (PlatformRoutes *routes = signedInRoutes()) {
        // An unknown key erases nothing, though the file is still written.
        routes->erase(key);
        save();
    }
}

void SimState::deleteAllPlatformRoutes()
{
    if (PlatformRoutes *routes = signedInRoutes()) {
        // Other accounts keep their routes.
        routes->clear();
        save();
    }
}

qint64 SimState::takeRouteId()
{
    constexpr qint64 kReservedRouteIds = 1024;
    // With both counters at 1, the first call saves 1025 and returns 1, and the ids up to 1024
    // then need no write. After a restart counting resumes at 1025: unused ids are skipped, but
    // those handed out do not come back.
    if (m_nextRouteId >= m_routeIdsReserved) {
        m_routeIdsReserved = m_nextRouteId + kReservedRouteIds;
        save();
    }
    return m_nextRouteId++;
}

json SimState::toJson() const
{
    // Starts as an object so that having no accounts is written as {} and not as null.
    json routes = json::object();
    for (const auto &[email, definitions] : m_platformRoutes) {
        json account = json::object();
        for (const auto &[key, definition] : definitions)
            account[std::to_string(key)] = definition;
        routes[email] = std::move(account);
    }
    // Unset values are written as null to keep their keys present for load(). The saved
    // "nextRouteId" is the end of the reserved block, not the next id in memory.
    return {{"signedInEmail", m_signedInEmail ? json(*m_signedInEmail) : json()},
        {"applicationMode", m_applicationMode ? json(toString(*m_applicationMode)) : json()},
        {"autoReconnect", m_autoReconnect}, {"killSwitch", m_killSwitch}, {"sdkConfig", m_sdkConfig.toJson()},
        {"debugLog", m_debugLog}, {"platformRoutes", routes}, {"nextRouteId", m_routeIdsReserved}};
}

void SimState::save() const
{
    if (m_path.isEmpty())
        return;
    // Whoever planted a link here wants us to overwrite its target.
    if (QFileInfo(m_path).isSymLink()) {
        logger().error(QStringLiteral("The state file %1 is a symbolic link, not written").arg(m_path));
        return;
    }
    // A new file beside the old one, renamed into place: the rename replaces whatever entry is at the
    // path, a link planted meanwhile included, and never writes through it.
    QTemporaryFile file(m_path + QStringLiteral(".XXXXXX"));
    // The new file lies in the target's folder because rename() cannot move a file between file
    // systems.
    if (!file.open()) {
        logger().error(QStringLiteral("Cannot write the state file %1").arg(m_path), LogError(file.errorString()));
        return;
    }
    const QByteArray bytes = QByteArray::fromStdString(toJson().dump(2));
    // The order matters: a short write or a failed flush stops the chain before the rename, so the
    // old state file stays whole. Without the flush, buffered bytes could be missing from the file
    // when it takes the old one's place.
    if (file.write(bytes) != bytes.size() || !file.flush()
        || std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(m_path).constData()) != 0) {
        logger().error(QStringLiteral("Cannot write the state file %1").arg(m_path),
            LogError(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    // After the rename the temporary name is gone and there is nothing to clean up. On the failure
    // path above, auto-removal still deletes the unfinished file.
    file.setAutoRemove(false);
}
