/*
 * Ties the base panel to ShroudPlatformProvider: hop choices are read from and written to its
 * temporary route constraint, while the route key serves just to look up the connected address and
 * the route's status.
 */
#include "app/screens/main_page/shroud_platform/shroud_platform_advanced_customization.h"

#include "app/providers/global_provider.h"
#include "app/providers/shroud_platform_provider.h"
#include "app/screens/main_page/coalesced_refresh.h"
#include "i18n/locale_settings.h"

ShroudPlatformAdvancedCustomization::ShroudPlatformAdvancedCustomization(
    std::optional<qint64> routeKey, QWidget *parent)
    : RouteConstraintCustomization(parent)
    , m_routeKey(routeKey)
{
    (new CoalescedRefresh(this, [this] { refresh(); }))
        ->follow(&ShroudPlatformProvider::instance(), &ShroudPlatformProvider::changed)
        ->follow(&LocaleSettings::instance(), &LocaleSettings::localeChanged);
    // The first fill runs here and not in the base constructor, where calls to the hooks would not
    // reach the overrides of this class.
    refresh();
}

VeltraneNodeConstraint ShroudPlatformAdvancedCustomization::nodeConstraint(NodeRole role) const
{
    return ShroudPlatformProvider::instance().tempRouteConstraint().slot(role);
}

std::optional<QString> ShroudPlatformAdvancedCustomization::connectedNodeIP(NodeRole role) const
{
    // Without a key there is no route to ask about, so the button label carries no current
    // address.
    return m_routeKey ? ShroudPlatformProvider::instance().getConnectedNodeIP(role, *m_routeKey) : std::nullopt;
}

void ShroudPlatformAdvancedCustomization::chooseNodeConstraint(NodeRole role, const VeltraneNodeConstraint &constraint)
{
    ShroudPlatformProvider::instance().setTempNodeConstraint(role, constraint);
}

bool ShroudPlatformAdvancedCustomization::hopsDisabled() const
{
    return m_routeKey
        && ShroudPlatformProvider::instance().getRouteStatusByKey(*m_routeKey) != UserRouteStatus::ROUTE_INACTIVE;
}
