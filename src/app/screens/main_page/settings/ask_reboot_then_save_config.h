#pragma once

class QWidget;
class VTModal;

// Asks whether the daemon may restart to take the settings' pending change. Confirm saves it and
// restarts the daemon, whose lost connection then closes every dialog; Cancel, or closing the
// question, drops the change and closes this question only.
VTModal *askRebootThenSaveConfig(QWidget *context);
