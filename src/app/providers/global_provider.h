#pragma once

#include "app/providers/app_route.h"

#include <QObject>
#include <QString>

#include <optional>

// What every mode shares: the daemon's routes, the application mode and the error that keeps the
// client on the loading screen.
class GlobalProvider : public QObject {
    Q_OBJECT
public:
    static GlobalProvider &instance();

    // The message that keeps the client on the loading screen; nothing while the client may run.
    const std::optional<QString> &preBootError() const { return m_preBootError; }
    void setPrebootError(const QString &text);

    // Whether leaving the mode screen `screen` would leave that mode's routes up.
    bool routesUpIn(AppRoute screen) const;

    // The daemon connection ended: shows the lost-connection text on the loading screen.
    void setAppCrash();
    // Forgets the routes and the pre-boot error, without notifying.
    void reset();

signals:
    void changed();

private:
    GlobalProvider() = default;

    std::optional<QString> m_preBootError;
};
