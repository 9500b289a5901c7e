#include "app/providers/global_provider.h"

#include "app/providers/app_router_provider.h"
#include "i18n/locale_settings.h"

GlobalProvider &GlobalProvider::instance()
{
    static auto *provider = new GlobalProvider;
    return *provider;
}

void GlobalProvider::setPrebootError(const QString &text)
{
    m_preBootError = text;
    emit changed();
}

bool GlobalProvider::routesUpIn(AppRoute) const
{
    return false;
}

void GlobalProvider::setAppCrash()
{
    m_preBootError = translate(u"error.lost_connection_to_rarezudov_service_maybe_it_crashed_p");
    // The navigation redraws the screens; this object's own observers are not told.
    AppRouterProvider::instance().navigateTo(AppRoute::loading, true);
}

void GlobalProvider::reset()
{
    m_preBootError.reset();
}
