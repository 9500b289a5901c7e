/*
 * Stores the current top-level screen and announces a switch through changed() once the new value
 * is in place, so a listener reading currentRoute() sees the new screen.
 */
#include "app/providers/app_router_provider.h"

#include "app/providers/global_provider.h"
#include "i18n/locale_settings.h"
#include "shared/process_scope.h"

AppRouterProvider &AppRouterProvider::instance()
{
    return ProcessScope::current().object<AppRouterProvider>([] { return new AppRouterProvider; });
}

void AppRouterProvider::navigateTo(AppRoute route, bool forced)
{
    // Asking for the screen already shown returns before the check, so it cannot throw.
    if (route == m_currentRoute)
        return;
    const auto &global = GlobalProvider::instance();
    if (!forced && global.routeTable().routesUpIn(m_currentRoute, global.applicationMode()))
        throw NavigateError(translate(u"error.please_firstly_disconnect"));
    m_currentRoute = route;
    emit changed();
}

void AppRouterProvider::reset()
{
    m_currentRoute = AppRoute::loading;
}
