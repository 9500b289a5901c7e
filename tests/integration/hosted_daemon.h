#pragma once

#include "models/sdk_config_model.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class SimDaemon;

// What the hosted daemon remembers from a former run.
struct HostedDaemonState {
    std::optional<std::string> signedInEmail;
    std::optional<std::string> applicationMode;
    SDKConfig sdkConfig {SDKLogLevel::Info, 4143};
};

// The stand-in daemon hosted in the test process on a private socket, reached only through this
// narrow face so that the tests see nothing of its insides.
class HostedDaemon {
public:
    using State = HostedDaemonState;

    HostedDaemon(QString socketPath, QString statePath);
    ~HostedDaemon();

    // The tag of the latest published client version that the next start reports.
    void setLatestVersionTag(std::string tag) { m_latestVersionTag = std::move(tag); }
    // Changes the built-in scenario of every later start, as a platform whose data moved on.
    void editScenario(std::function<void(nlohmann::ordered_json &)> edit) { m_editScenario = std::move(edit); }
    // Changes the built-in scenario of every start of every hosted daemon of the process, before the
    // edit of each: a test program that plays a hostile platform throughout.
    static void editEveryScenario(std::function<void(nlohmann::ordered_json &)> edit);
    // Starts with `state` written afresh, or with what the last run kept when none is given, and
    // reports `buildId` instead of the client's when one is given.
    void start(std::optional<State> state = State {}, const QString &buildId = {});
    // Ends every connection and closes the socket, as a daemon that stops does.
    void stop();

    int startPrivacyRoute();
    void stopRoute(qint64 routeId);
    // The route's status as the daemon holds it; nothing for a route it does not hold.
    std::optional<std::string> routeStatus(qint64 routeId) const;
    // The next `times` requests of `procedure` fail with an engine error ("planned failure"), or with a
    // platform error when `platform`, once `skip` more have been answered as usual.
    void failNext(const std::string &procedure, int times, int skip = 0, bool platform = false);
    // Pushes a status event for `routeId` to every client, whether or not the route exists.
    void pushEvent(qint64 routeId, const std::string &status);
    // Runs one command of the control socket ("fail ...", "delay ...", "link-loss ...") and returns
    // its answer.
    std::string control(const std::string &command);
    // The routes the daemon holds, as it would list them.
    nlohmann::ordered_json routes() const;
    // The automatic reconnection and kill switch settings the daemon was last given.
    std::pair<bool, bool> connectionSettings() const;
    // The engine configuration as the daemon holds it.
    SDKConfig sdkConfig() const;

private:
    QString m_socketPath;
    QString m_statePath;
    std::optional<std::string> m_latestVersionTag;
    std::function<void(nlohmann::ordered_json &)> m_editScenario;
    std::unique_ptr<SimDaemon> m_daemon;
};
