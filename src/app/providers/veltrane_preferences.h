#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The values the client keeps between runs, each under the store prefix "veltrane_". Getters answer
// from memory at once; setters change memory at once and the store writes to disk in the background.
// Every operation but `init` needs `init` to have completed.
class VeltranePreferences {
public:
    // Opens the store at its usual per-user place; an explicit file serves tests and tools.
    static QCoro::Task<> init(const QString &filePath = {});

    // The stored language code; when nothing is stored, the device's language if it is offered, else English.
    static QString getLanguage();
    static void setLanguage(const QString &code);

    static bool getKillSwitch();
    static void setKillSwitch(bool enabled);

    static bool getAutoReconnect();
    static void setAutoReconnect(bool enabled);

    // The chosen route constraint in its JSON text form; nothing when none is stored.
    static std::optional<QString> getRouteConstraint();
    static void setRouteConstraint(const QString &json);
    static void removeRouteConstraint();
};
