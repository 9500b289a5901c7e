#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

// Launch at startup was used before `RunOnBoot::init` had described the entry.
class RunOnBootUnsupported : public std::logic_error {
public:
    RunOnBootUnsupported()
        : std::logic_error("Launch at startup is unsupported before it is initialised")
    {
    }
};

// The autostart entry could not be written or removed.
class RunOnBootError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The desktop entry that starts the application when the user logs in to the desktop.
class AutostartEntry {
public:
    AutostartEntry(QString applicationName, QString applicationPath);

    // $HOME/.config/autostart/<application name>.desktop
    QString filePath() const;
    // The seven lines of the entry, UTF-8.
    QByteArray content() const;

private:
    QString m_applicationName;
    QString m_applicationPath;
};

// Switches launch at startup on and off. The entry file's existence is the only state.
class RunOnBoot {
public:
    // Describes the entry from the application's name and the path of the running executable.
    static QCoro::Task<> init();
    static QCoro::Task<bool> isEnabled();
    // True writes the entry, creating its directory when needed; false removes it if present.
    static QCoro::Task<> setEnabled(bool value);

private:
    static const AutostartEntry &entry();

    static std::optional<AutostartEntry> s_entry;
};
