#pragma once

#include <QWidget>

#include <optional>

class RefreshMenu;
class VTButton;
class VTCheckbox;
class VTLabel;
class VTModal;

// The settings: launch at startup, the daemon's debug log, the refresh period and the connection
// port, with the client's version below. Each dialog is a new visit of ServiceSettings, which holds
// the values read and the change waiting for the restart question.
class SettingsContent : public QWidget {
    Q_OBJECT
public:
    explicit SettingsContent(QWidget *parent = nullptr);

    VTCheckbox *launchAtStartupBox() const { return m_launchAtStartup; }
    VTCheckbox *debugLogBox() const { return m_debugLog; }
    RefreshMenu *refreshMenu() const { return m_refreshMenu; }
    VTLabel *portText() const { return m_port; }
    VTButton *changePortButton() const { return m_changePort; }
    // Why the debug log and the port cannot be changed; shown when the configuration could not be read.
    VTLabel *unreadableText() const { return m_unreadable; }
    VTLabel *versionText() const { return m_version; }

    // Shows the values held and the texts of the current language.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void chooseDebugLog();
    void choosePort();
    void takePort(std::optional<int> port);

    bool m_shownOnce = false;
    VTCheckbox *m_launchAtStartup;
    VTLabel *m_launchAtStartupText;
    VTCheckbox *m_debugLog;
    VTLabel *m_debugLogText;
    RefreshMenu *m_refreshMenu;
    VTLabel *m_port;
    VTButton *m_changePort;
    VTLabel *m_unreadable;
    VTLabel *m_version;
};

// Opens the application settings over `context`'s window.
VTModal *showSettingsDialog(QWidget *context);
