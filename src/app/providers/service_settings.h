#pragma once

#include "app/providers/busy_operations.h"
#include "models/sdk_config_model.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

// What the settings dialog reads and changes: launch at startup, kept by the desktop, and the
// engine configuration, kept by the daemon. Failures are logged here and never shown.
//
// Each visit of the settings is one edit, driven without widgets as follows:
//  - beginEdit() forgets the last visit; readValues() then takes in what the desktop and the daemon
//    hold (config(), launchAtStartup()), or marks the configuration unreadable (readFailed()).
//  - proposeDebugLogToggle() and proposePort() make a change of the configuration pending
//    (pendingChange()), always built from what was read and never from an earlier pending change.
//    Nothing is sent yet; the screen asks whether the daemon may restart.
//  - confirmChange() saves the pending change and restarts the daemon; cancelChange() drops it, so
//    the values shown are again those read and nothing reaches the daemon.
// While the configuration is unread or unreadable no change is taken: it would be written with guesses.
class ServiceSettings : public QObject {
    Q_OBJECT
public:
    struct Values {
        bool launchAtStartup = false;
        SDKConfig config {SDKLogLevel::None, std::nullopt};
    };

    static ServiceSettings &instance();

    // Both values, read side by side; none when either cannot be read.
    static QCoro::Task<std::optional<Values>> read();

    // A new visit: nothing read and nothing pending; notifies.
    void beginEdit();
    // Reads both values into the current visit and notifies; a read that a later visit or a reset
    // overtook is dropped.
    QCoro::Task<> readValues();
    bool launchAtStartup() const { return m_launchAtStartup; }
    // The configuration as read; none until it is read, and for good when it cannot be.
    const std::optional<SDKConfig> &config() const { return m_config; }
    bool readFailed() const { return m_readFailed; }
    // The change waiting for the restart question's answer.
    const std::optional<SDKConfig> &pendingChange() const { return m_pendingChange; }
    // The port to show: the pending change's, otherwise the one read.
    std::optional<int> shownPort() const;
    // The configuration was read and no save is under way, so changes may be offered.
    bool canChange() const;

    // Takes effect at once, without a restart; notifies.
    QCoro::Task<> setLaunchAtStartup(bool enabled);
    // Makes what was read with the debug log switched the pending change. False, with nothing
    // pending, while the configuration is not read.
    bool proposeDebugLogToggle();
    // Makes what was read with `port` the pending change. False, with nothing pending, while the
    // configuration is not read or when `port` is the one set already.
    bool proposePort(std::optional<int> port);
    // Saves the pending change and restarts the daemon (saveAndRestart); nothing without one.
    QCoro::Task<> confirmChange();
    // Drops the pending change; notifies.
    void cancelChange();

    // Saves `config`, then restarts the daemon for it to take effect. The connection ends with the
    // restart, and the client boots again. Busy from the call until it ends (saveBusy()); a call
    // meanwhile is ignored.
    QCoro::Task<> saveAndRestart(SDKConfig config);
    bool saveBusy() const;

    // `config` with the debug log switched: Debug becomes Info, any other level Debug.
    static SDKConfig withDebugLogToggled(SDKConfig config);

    // Forgets what is busy and the visit, without notifying.
    void reset();

signals:
    void changed();

private:
    ServiceSettings();
    // Nothing read and nothing pending, without notifying; a read under way is dropped.
    void forgetVisit();
    // Makes `config` the pending change and notifies.
    void propose(SDKConfig config);

    BusyOperations m_busy;
    // Counts visits and resets, so that a read begun before one is dropped.
    quint64 m_visit = 0;
    bool m_launchAtStartup = false;
    std::optional<SDKConfig> m_config;
    bool m_readFailed = false;
    std::optional<SDKConfig> m_pendingChange;
};
