#pragma once

#include "models/sdk_config_model.h"

class QWidget;
class VTModal;

// Asks whether the daemon may restart to take `config`. Confirm saves it and restarts the daemon,
// whose lost connection then closes every dialog; Cancel closes this question only.
VTModal *askRebootThenSaveConfig(QWidget *context, const SDKConfig &config);
