/*
 * Builds the top bar, the side bar and an empty content area once, then fills them from the
 * provider singletons in refresh. A tap does not change the widgets itself: it asks
 * AppRouterProvider to navigate, and the change signal comes back through a CoalescedRefresh that
 * calls refresh later. Each refresh also stores the selected label, which the next tap is compared
 * with. The mode screen is replaced only when the route differs from the one on show, so other
 * changes leave its state alone.
 */
#include "app/screens/main_page/main_view.h"

#include "app/components/layout_main.h"
#include "app/components/vt_sidebar.h"
#include "app/components/vt_theme.h"
#include "app/providers/app_router_provider.h"
#include "app/providers/auth_provider.h"
#include "app/providers/global_provider.h"
#include "app/screens/main_page/coalesced_refresh.h"
#include "app/screens/main_page/settings/change_language_dialog.h"
#include "app/screens/main_page/settings/logs_dialog.h"
#include "app/screens/main_page/settings/settings_page.h"
#include "app/screens/main_page/shroud_platform/shroud_platform_page.h"
#include "app/screens/main_page/umbral_access/umbral_access_page.h"
#include "app/screens/main_page/umbral_service/umbral_service_page.h"
#include "app/utils/show_alert.h"
#include "config/config.h"
#include "i18n/locale_settings.h"
#include "runtime/open_url_in_browser.h"
#include "shared/detached_task.h"

#include <QVBoxLayout>

namespace {

QString webConsolePage(const char *path)
{
    // The two parts are joined as they are, so the callers give the path its leading slash.
    return QString::fromUtf8(Config::WEB_CONSOLE_URL) + QLatin1String(path);
}

// The screen of a mode; a mode without a screen of its own shows an empty white area.
QWidget *modeScreen(AppRoute route)
{
    if (route == AppRoute::shroudPlatform)
        return new ShroudPlatformPage;
    if (route == AppRoute::umbralAccess)
        return new UmbralAccessPage;
    if (route == AppRoute::umbralServices)
        return new UmbralServicePage;
    auto *screen = new QWidget;
    // A plain child widget does not paint its background by itself, so without this the Window
    // colour set below would not show.
    screen->setAutoFillBackground(true);
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, QColor(Theme::surface));
    screen->setPalette(palette);
    return screen;
}

} // namespace

MainView::MainView(QWidget *parent)
    : QWidget(parent)
    , m_topbar(new VTTopbar(false))
    , m_sidebar(new VTSidebar)
{
    auto *area = new QWidget;
    m_contentArea = new QVBoxLayout(area);
    m_contentArea->setContentsMargins(0, 0, 0, 0);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(new LayoutMain(m_topbar, m_sidebar, area));

    connect(m_topbar, &VTTopbar::planClicked, this,
        [] { openUrlInBrowser(webConsolePage("/dashboard/licenses-subscription/"), WebSchemes::httpOrHttps); });
    connect(m_topbar, &VTTopbar::menuChosen, this, &MainView::choose);
    connect(m_sidebar, &VTSidebar::tapped, this, &MainView::tap);

    // After the current pass: a tap or a menu choice that changes the state is still running in a
    // control that the refresh replaces. The badges follow the global state; the user, the screen
    // and the language their own objects.
    (new CoalescedRefresh(this, [this] { refresh(); }))
        ->follow(&GlobalProvider::instance(), &GlobalProvider::changed)
        ->follow(&AppRouterProvider::instance(), &AppRouterProvider::changed)
        ->follow(&AuthProvider::instance(), &AuthProvider::changed)
        ->follow(&LocaleSettings::instance(), &LocaleSettings::localeChanged);
    // The queued refresh answers only to later signals, so without this direct call the view would
    // open with no entries and no mode screen.
    refresh();
}

void MainView::refresh()
{
    const auto &user = AuthProvider::instance().user();
    m_topbar->setUserName(user ? user->name : QStringLiteral("User"));
    m_topbar->setPlanText(
        translate(u"app.plan_plan", {{QStringLiteral("plan"), user ? user->plan : QStringLiteral("Unknown")}}));

    const AppRoute route = AppRouterProvider::instance().currentRoute();
    const QList<NavItem> items = navItems();
    // The first entry stands in when no entry has the current route. This relies on navItems
    // returning at least one entry, as first() must not be called on an empty list.
    NavItem selected = items.first();
    for (const NavItem &item : items) {
        if (item.route.toInt() == int(route))
            selected = item;
    }
    m_selectedLabel = selected.label;
    m_sidebar->setItems(items, selected);

    // The null check matters for the first call: m_contentRoute starts as loading, so on that
    // route the comparison alone would build no screen.
    if (route != m_contentRoute || !m_content) {
        // False on the first fill, so that opening the view does not pull the focus to the side
        // bar.
        const bool pageChanged = m_content != nullptr;
        // Deleting the old screen also takes it out of the layout. It goes at once rather than
        // through deleteLater, so refresh must not be called from a handler of that screen.
        delete m_content;
        m_content = modeScreen(route);
        m_contentRoute = route;
        m_contentArea->addWidget(m_content);
        // The focus goes back to the entry that opened the new page, not on to whatever followed
        // the old page in the chain.
        if (pageChanged)
            m_sidebar->focusSelected();
    }
}

QList<NavItem> MainView::navItems() const
{
    const auto &global = GlobalProvider::instance();
    // At most one entry carries a badge. With a route active and the mode umbralServices, Services
    // has it and the other two do not; with no active route, none has it.
    const auto badge = [&global](ApplicationMode mode) {
        return global.routeTable().isAnyRouteActive() && global.applicationMode() == mode;
    };
    // The labels are the same in every language.
    return {
        {int(AppRoute::umbralAccess), QStringLiteral("Access"), QStringLiteral(":/assets/icons/icon_bulb.png"),
            badge(ApplicationMode::umbralAccess)},
        {int(AppRoute::shroudPlatform), QStringLiteral("SP Access"), QStringLiteral(":/assets/icons/icon_bulb.png"),
            badge(ApplicationMode::shroudPlatform)},
        {int(AppRoute::umbralServices), QStringLiteral("Services"), QStringLiteral(":/assets/icons/icon_ghost.png"),
            badge(ApplicationMode::umbralServices)},
    };
}

void MainView::tap(const NavItem &item)
{
    // Entries are told apart by their label, so the labels in navItems must stay distinct.
    if (item.label == m_selectedLabel)
        return;
    // navigateTo reports a refusal by throwing, and Qt does not support exceptions that leave a
    // slot, so it is turned into an alert here.
    try {
        AppRouterProvider::instance().navigateTo(AppRoute(item.route.toInt()));
    } catch (const NavigateError &error) {
        showAlert(this, error.message);
    }
}

void MainView::choose(VTTopbarItem item)
{
    switch (item) {
    case VTTopbarItem::myAccount:
        openUrlInBrowser(webConsolePage("/dashboard/profile/"), WebSchemes::httpOrHttps);
        return;
    case VTTopbarItem::settings:
        showSettingsDialog(this);
        return;
    case VTTopbarItem::changeLanguage:
        showChangeLanguageDialog(this);
        return;
    case VTTopbarItem::reportBug:
        showReportBugDialog(this);
        return;
    case VTTopbarItem::signOut:
        emit signOutChosen();
        return;
    }
}
