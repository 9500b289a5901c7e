#pragma once

#include "app/providers/busy_operations.h"
#include "models/sdk_config_model.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

// What the settings dialog reads and changes: launch at startup, kept by the desktop, and the
// engine configuration, kept by the daemon. Failures are logged here and never shown.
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
    static QCoro::Task<> setLaunchAtStartup(bool enabled);
    // Saves `config`, then restarts the daemon for it to take effect. The connection ends with the
    // restart, and the client boots again. Busy from the call until it ends (saveBusy()); a call
    // meanwhile is ignored.
    QCoro::Task<> saveAndRestart(SDKConfig config);
    bool saveBusy() const;

    // `config` with the debug log switched: Debug becomes Info, any other level Debug.
    static SDKConfig withDebugLogToggled(SDKConfig config);

    // Forgets what is busy, without notifying.
    void reset();

signals:
    void changed();

private:
    ServiceSettings();

    BusyOperations m_busy;
};
