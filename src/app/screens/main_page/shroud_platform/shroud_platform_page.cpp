/*
 * Hosts ShroudPlatformLeft and feeds it indirectly: a timer bound to this page runs the provider's
 * load(), and the first show event starts fetchRouteConstraints().
 */
#include "app/screens/main_page/shroud_platform/shroud_platform_page.h"

#include "app/providers/page_refresh_provider.h"
#include "app/providers/shroud_platform_provider.h"
#include "app/screens/main_page/page_refresh_timer.h"
#include "app/screens/main_page/shroud_platform/shroud_platform_left.h"
#include "shared/detached_task.h"

#include <QVBoxLayout>

ShroudPlatformPage::ShroudPlatformPage(QWidget *parent)
    : QWidget(parent)
    , m_left(new ShroudPlatformLeft)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_left);
    new PageRefreshTimer(this, AppRoute::shroudPlatform, [] { return ShroudPlatformProvider::instance().load(); });
}

void ShroudPlatformPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events recur whenever the page is brought back; the flag keeps this fetch to the first
    // one.
    if (m_opened)
        return;
    m_opened = true;
    startDetached(ShroudPlatformProvider::instance().fetchRouteConstraints());
}
