/*
 * Keeps at most one open page in step with the router. Each queued change signal runs follow(),
 * which closes a page that no longer matches, counts the change and launches the new page's first
 * load. Each page gets its own heap flag, so a load that ends late marks the page it was started
 * for and not its successor.
 */
#include "window_pages.h"

#include "app/providers/app_router_provider.h"
#include "app/providers/global_provider.h"
#include "app/providers/screen_loads.h"
#include "app/providers/shroud_platform_provider.h"
#include "app/providers/umbral_access_provider.h"
#include "app/providers/umbral_service_provider.h"

#include <QScopeGuard>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// How long after a mode page closes it clears its provider's ready state.
constexpr std::chrono::milliseconds kClearAfterClose = 10ms;

bool isModeScreen(AppRoute route)
{
    return route == AppRoute::umbralAccess || route == AppRoute::shroudPlatform || route == AppRoute::umbralServices;
}

} // namespace

WindowPages::WindowPages(Launch launch)
    : m_launch(std::move(launch))
{
    // Queued, as the window follows the router after the pass that changed it; a reboot returns to
    // the loading screen without a navigation, which the global state's next change shows.
    connect(
        &AppRouterProvider::instance(), &AppRouterProvider::changed, this, &WindowPages::follow, Qt::QueuedConnection);
    connect(&GlobalProvider::instance(), &GlobalProvider::changed, this, &WindowPages::follow, Qt::QueuedConnection);
    // Picks up a mode screen that is already current, for which no further change signal need
    // come.
    follow();
}

bool WindowPages::loaded(AppRoute screen) const
{
    // An empty m_page equals no route, so the comparison also keeps the still null m_loaded from
    // being dereferenced before the first page opens.
    return m_page == screen && *m_loaded;
}

QCoro::Task<> WindowPages::load(AppRoute screen, bool first)
{
    switch (screen) {
    case AppRoute::umbralAccess:
        co_await UmbralAccessProvider::instance().load();
        break;
    case AppRoute::shroudPlatform:
        // The constraints are fetched once per page and before the data; a refresh passes false
        // and skips them.
        if (first)
            co_await ShroudPlatformProvider::instance().fetchRouteConstraints();
        co_await ShroudPlatformProvider::instance().load();
        break;
    case AppRoute::umbralServices:
        co_await UmbralServiceProvider::instance().load(first);
        break;
    case AppRoute::loading:
    case AppRoute::signin:
        break;
    }
}

void WindowPages::follow()
{
    const AppRoute route = AppRouterProvider::instance().currentRoute();
    const std::optional<AppRoute> wanted = isModeScreen(route) ? std::optional(route) : std::nullopt;
    // Both signals may arrive for one move, and the second must not restart the load.
    if (wanted == m_page)
        return;
    if (m_page)
        close(*m_page);
    m_page = wanted;
    ++m_pageChanges;
    m_loaded = std::make_shared<bool>(false);
    if (!m_page)
        return;
    m_launch([screen = *m_page, loaded = m_loaded]() -> QCoro::Task<> {
        // Copied into the coroutine's own frame, as the captures live in the lambda object, which
        // may be gone once the load has suspended. The guard sets the flag on an exception too, so
        // loaded() means ended, not succeeded.
        const std::shared_ptr<bool> done = loaded;
        const auto mark = qScopeGuard([done] { *done = true; });
        co_await load(screen, true);
    });
}

void WindowPages::close(AppRoute page)
{
    ScreenLoads::instance().end(page);
    if (page == AppRoute::umbralAccess) {
        // The provider is the timer's context and nothing of this object is captured, so the
        // clearing still runs if the WindowPages is destroyed first.
        QTimer::singleShot(kClearAfterClose, &UmbralAccessProvider::instance(),
            [] { UmbralAccessProvider::instance().clearReadyState(); });
    }
    if (page == AppRoute::umbralServices) {
        QTimer::singleShot(kClearAfterClose, &UmbralServiceProvider::instance(),
            [] { UmbralServiceProvider::instance().clearReadyState(); });
    }
}
