#pragma once

#include "app/providers/app_route.h"
#include "app/providers/navigate_error.h"

#include <QObject>

// Which top-level screen is shown, and the rule that a mode is not left while its routes are up.
class AppRouterProvider : public QObject {
    Q_OBJECT
public:
    static AppRouterProvider &instance();

    AppRoute currentRoute() const { return m_currentRoute; }

    // Shows `route`. Unless `forced`, throws NavigateError and changes nothing when the screen shown
    // now is a mode whose routes are still up.
    void navigateTo(AppRoute route, bool forced = false);
    // Back to the loading screen, without notifying.
    void reset();

signals:
    void changed();

private:
    AppRouterProvider() = default;

    AppRoute m_currentRoute = AppRoute::loading;
};
