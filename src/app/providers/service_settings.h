#pragma once

#include "models/sdk_config_model.h"

#include <QCoro/QCoroTask>

#include <optional>

// What the settings dialog reads and changes: launch at startup, kept by the desktop, and the
// engine configuration, kept by the daemon. Failures are logged here and never shown.
class ServiceSettings {
public:
    struct Values {
        bool launchAtStartup = false;
        SDKConfig config {SDKLogLevel::None, std::nullopt};
    };

    // Both values, read side by side; none when either cannot be read.
    static QCoro::Task<std::optional<Values>> read();
    static QCoro::Task<> setLaunchAtStartup(bool enabled);
    // Saves `config`, then restarts the daemon for it to take effect. The connection ends with the
    // restart, and the client boots again.
    static QCoro::Task<> saveAndRestart(SDKConfig config);

    // `config` with the debug log switched: Debug becomes Info, any other level Debug.
    static SDKConfig withDebugLogToggled(SDKConfig config);
};
