/*
 * Watches the screen for its first show, then loads its data and keeps a timer in step with the
 * shared refresh period. begin runs once, from the event queue; restart runs from there and again
 * at every change of the period. With a period of zero, begin hands the load to
 * handleDurationZeroCase, and restart then does no more than stop the timer.
 */
#include "app/screens/main_page/page_refresh_timer.h"

#include "app/providers/app_router_provider.h"
#include "app/providers/page_refresh_provider.h"
#include "app/providers/screen_loads.h"
#include "shared/detached_task.h"

#include <QEvent>
#include <QWidget>

#include <limits>

PageRefreshTimer::PageRefreshTimer(QWidget *screen, AppRoute screenRoute, std::function<QCoro::Task<>()> load)
    : QObject(screen)
    , m_screenRoute(screenRoute)
    , m_load(std::move(load))
{
    connect(&m_timer, &QTimer::timeout, this, [this] { startDetached(m_load()); });
    screen->installEventFilter(this);
}

PageRefreshTimer::~PageRefreshTimer()
{
    ScreenLoads::instance().end(m_screenRoute);
}

bool PageRefreshTimer::eventFilter(QObject *watched, QEvent *event)
{
    // Queued behind the show, so the first frame is drawn before the first load starts.
    if (event->type() == QEvent::Show && !m_begun) {
        m_begun = true;
        QMetaObject::invokeMethod(this, &PageRefreshTimer::begin, Qt::QueuedConnection);
    }
    // The base call returns false, so the screen still receives every event watched here.
    return QObject::eventFilter(watched, event);
}

void PageRefreshTimer::begin()
{
    auto &refresh = PageRefreshProvider::instance();
    if (refresh.refreshPeriod() == std::chrono::seconds(0))
        startDetached(PageRefreshProvider::handleDurationZeroCase(m_screenRoute, m_load));
    restart(refresh.refreshPeriod());
    connect(&refresh, &PageRefreshProvider::changed, this,
        [this] { restart(PageRefreshProvider::instance().refreshPeriod()); });
}

void PageRefreshTimer::restart(std::chrono::milliseconds period)
{
    m_timer.stop();
    if (period <= std::chrono::milliseconds(0))
        return;
    // Loading before the timer starts means a new period brings fresh data now, not after a full
    // wait. It also comes before the route check, so a screen that is no longer current loads once
    // more but gets no timer.
    startDetached(m_load());
    if (AppRouterProvider::instance().currentRoute() != m_screenRoute)
        return;
    // A timer counts in int milliseconds; a longer period waits as long as it can.
    m_timer.start(std::min(period, std::chrono::milliseconds(std::numeric_limits<int>::max())));
}
