#include "app/providers/app_router_provider.h"

#include "app/providers/global_provider.h"
#include "app/providers/umbral_access_provider.h"
#include "i18n/locale_settings.h"

AppRouterProvider &AppRouterProvider::instance()
{
    static auto *provider = new AppRouterProvider;
    return *provider;
}

void AppRouterProvider::navigateTo(AppRoute route, bool forced)
{
    if (route == m_currentRoute)
        return;
    if (!forced && GlobalProvider::instance().routesUpIn(m_currentRoute))
        throw NavigateError(translate(u"error.please_firstly_disconnect"));
    if (route == AppRoute::umbralAccess)
        UmbralAccessProvider::instance().clearReadyState();
    m_currentRoute = route;
    emit changed();
}

void AppRouterProvider::reset()
{
    m_currentRoute = AppRoute::loading;
}
