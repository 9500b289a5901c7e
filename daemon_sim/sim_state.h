#pragma once

#include "models/application_mode.h"
#include "models/sdk_config_model.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

// What the daemon remembers between requests: the signed-in account, the application mode, connection
// and engine settings, and each account's stored platform route definitions. With a file path every change is
// written at once, so a restarted daemon comes back with the same state.
class SimState {
public:
    // An empty `path` keeps the state in memory only.
    explicit SimState(QString path = {});

    // Reads the file, if there is one; an unreadable file is logged and the state starts empty.
    void load();

    const std::optional<std::string> &signedInEmail() const { return m_signedInEmail; }
    void setSignedInEmail(std::optional<std::string> email);

    const std::optional<ApplicationMode> &applicationMode() const { return m_applicationMode; }
    void setApplicationMode(ApplicationMode mode);

    bool autoReconnect() const { return m_autoReconnect; }
    bool killSwitch() const { return m_killSwitch; }
    void setConnectionSettings(bool autoReconnect, bool killSwitch);

    const SDKConfig &sdkConfig() const { return m_sdkConfig; }
    void setSdkConfig(SDKConfig config);

    bool debugLog() const { return m_debugLog; }
    void setDebugLog(bool enabled);

    using PlatformRoutes = std::map<long long, nlohmann::ordered_json>;
    // The platform route definitions of the signed-in account; none while nobody is signed in. The
    // changes below go to the signed-in account and do nothing while nobody is.
    const PlatformRoutes &platformRoutes() const;
    void putPlatformRoute(long long key, nlohmann::ordered_json definition);
    void deletePlatformRoute(long long key);
    void deleteAllPlatformRoutes();

    // A route id never handed out before, also across restarts when the state is kept in a file. Ids
    // are reserved in the file a block at a time, so a start seldom writes it.
    qint64 takeRouteId();

private:
    void save() const;
    nlohmann::ordered_json toJson() const;

    QString m_path;
    std::optional<std::string> m_signedInEmail;
    std::optional<ApplicationMode> m_applicationMode;
    bool m_autoReconnect = true;
    bool m_killSwitch = false;
    SDKConfig m_sdkConfig {SDKLogLevel::Info, 4143};
    bool m_debugLog = false;
    PlatformRoutes *signedInRoutes();

    // By account e-mail.
    std::map<std::string, PlatformRoutes> m_platformRoutes;
    qint64 m_nextRouteId = 1;
    // The first id past the block reserved in the file; a restart goes on from there.
    qint64 m_routeIdsReserved = 1;
};
