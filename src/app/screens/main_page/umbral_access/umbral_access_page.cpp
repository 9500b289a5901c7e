/*
 * Places the route panel beside an optional map and keeps both in step with the provider, the
 * language and the window's width. Changes of state or language arrive through CoalescedRefresh
 * and end in refresh(), while resizes come through resizeEvent(). The timer object calls the
 * provider's load() for this route.
 */
#include "app/screens/main_page/umbral_access/umbral_access_page.h"

#include "app/components/layout_2_columns.h"
#include "app/providers/umbral_access_provider.h"
#include "app/screens/main_page/coalesced_refresh.h"
#include "app/screens/main_page/page_refresh_timer.h"
#include "app/screens/main_page/umbral_access/map_toggle.h"
#include "app/screens/main_page/umbral_access/umb_access_left.h"
#include "app/screens/main_page/umbral_access/umb_access_map.h"
#include "i18n/locale_settings.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {
// The state is cleared once the screen has gone, after whatever closed it has finished.
constexpr std::chrono::milliseconds clearAfterClose(10);
} // namespace

UmbralAccessPage::UmbralAccessPage(QWidget *parent)
    : QWidget(parent)
    , m_left(new UmbAccessLeft)
    , m_mapPlace(new QWidget)
    , m_columns(new Layout2Columns(m_left, m_mapPlace))
    , m_refreshTimer(
          new PageRefreshTimer(this, AppRoute::umbralAccess, [] { return UmbralAccessProvider::instance().load(); }))
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_columns);
    (new QVBoxLayout(m_mapPlace))->setContentsMargins(0, 0, 0, 0);

    (new CoalescedRefresh(this, [this] { refresh(); }))
        ->follow(&UmbralAccessProvider::instance(), &UmbralAccessProvider::changed)
        ->follow(&LocaleSettings::instance(), &LocaleSettings::localeChanged);
    refresh();
}

UmbralAccessPage::~UmbralAccessPage()
{
    // The provider is the timer's context, not this page, which no longer exists when the timer
    // fires. The lambda captures nothing for the same reason.
    QTimer::singleShot(
        clearAfterClose, &UmbralAccessProvider::instance(), [] { UmbralAccessProvider::instance().clearReadyState(); });
}

bool UmbralAccessPage::mapShown() const
{
    return m_columns->rightPanelShown();
}

void UmbralAccessPage::refresh()
{
    const bool wide = screenBigEnoughForMap(this);
    if (wide && !m_map) {
        // Built when first shown: the world's outlines cost a narrow window's start time and memory.
        m_map = new UmbAccessMap;
        m_mapPlace->layout()->addWidget(m_map);
    }
    m_columns->setRightPanelShown(wide);
    m_left->refresh();
    // A hidden map is not updated; it catches up in the refresh() that shows it again.
    if (wide)
        m_map->refresh();
}

void UmbralAccessPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A full refresh is needed only when the width crosses the map's threshold, for example when
    // the map is hidden but the window is now wide enough. Otherwise the panel alone is refreshed
    // and the map's nodes are not compared again.
    if (screenBigEnoughForMap(this) != mapShown())
        refresh();
    else
        m_left->refresh();
}
