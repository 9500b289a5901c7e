/*
 * Puts the personal route behind the node choice panel by handing its questions and new choices
 * straight to UmbralAccessProvider, so this widget keeps no route state of its own. A choice made
 * in the base's dialogs reaches the provider through chooseNodeConstraint(). The provider's
 * changed signal, like a change of language, leads back to refresh() through CoalescedRefresh.
 */
#include "app/screens/main_page/umbral_access/umb_access_advanced_customization.h"

#include "app/components/spacing.h"
#include "app/components/vt_button.h"
#include "app/providers/app_router_provider.h"
#include "app/providers/global_provider.h"
#include "app/providers/umbral_access_provider.h"
#include "app/screens/main_page/coalesced_refresh.h"
#include "i18n/locale_settings.h"

#include <QVBoxLayout>

UmbAccessAdvancedCustomization::UmbAccessAdvancedCustomization(QWidget *parent)
    : RouteConstraintCustomization(parent)
    , m_hideLink(new VTButton({}, VTButtonType::link))
{
    column()->addWidget(new Spacing(0, 15));
    column()->addWidget(m_hideLink, 0, Qt::AlignLeft);
    connect(m_hideLink, &QAbstractButton::clicked, this, [] { UmbralAccessProvider::instance().toggleCustomNodes(); });
    (new CoalescedRefresh(this, [this] { refresh(); }))
        ->follow(&UmbralAccessProvider::instance(), &UmbralAccessProvider::changed)
        ->follow(&LocaleSettings::instance(), &LocaleSettings::localeChanged);
    // Must stay in this constructor: during the base's construction the virtual hooks would not
    // yet resolve to this class, and m_hideLink would not be set.
    refresh();
}

void UmbAccessAdvancedCustomization::refresh()
{
    RouteConstraintCustomization::refresh();
    m_hideLink->setLabel(translate(u"umbral_access.advanced.hide_node_customizations"));
    m_hideLink->setVisible(AppRouterProvider::instance().currentRoute() == AppRoute::umbralAccess);
}

VeltraneNodeConstraint UmbAccessAdvancedCustomization::nodeConstraint(NodeRole role) const
{
    return UmbralAccessProvider::instance().displayedNodeConstraint(role);
}

std::optional<QString> UmbAccessAdvancedCustomization::connectedNodeIP(NodeRole role) const
{
    return UmbralAccessProvider::instance().getConnectedNodeIP(role);
}

void UmbAccessAdvancedCustomization::chooseNodeConstraint(NodeRole role, const VeltraneNodeConstraint &constraint)
{
    UmbralAccessProvider::instance().setNodeConstraint(role, constraint);
}

bool UmbAccessAdvancedCustomization::hopsDisabled() const
{
    // With ROUTE_ACTIVE and no platform route this gives true and the hops are locked; with the
    // platform route started it gives false.
    return UmbralAccessProvider::instance().status() != UserRouteStatus::ROUTE_INACTIVE
        && !GlobalProvider::instance().platformRouteStarted();
}
