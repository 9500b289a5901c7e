/*
 * Keeps a column of service cards in step with UmbralServiceProvider and the route table. Data is
 * pulled in by load(), which the refresh timer calls, and reaches the screen separately through
 * refresh(), which runs on the provider's changed signal and on a change of language. refresh()
 * picks the loading or the list view and reuses cards by service id, so a card lives as long as
 * its service stays listed. m_cards and the card column must describe the same set of cards, and
 * refresh() updates them together.
 */
#include "app/screens/main_page/umbral_service/umb_serv_left.h"

#include "app/components/spacing.h"
#include "app/components/vt_label.h"
#include "app/components/vt_loading_icon.h"
#include "app/components/vt_scroll_bars.h"
#include "app/components/vt_theme.h"
#include "app/providers/global_provider.h"
#include "app/providers/umbral_service_provider.h"
#include "app/screens/main_page/coalesced_refresh.h"
#include "app/screens/main_page/page_refresh_timer.h"
#include "app/screens/main_page/umbral_service/service_card.h"
#include "i18n/locale_settings.h"
#include "runtime/log_desktop.h"
#include "shared/detached_task.h"

#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int cardGap = 10;
constexpr std::chrono::milliseconds readyStateClearDelay(10);
} // namespace

// m_refreshTimer is declared after m_loadedOnce and so is created after that flag has its value,
// which load() relies on if the timer calls it early.
UmbServLeft::UmbServLeft(QWidget *parent)
    : QWidget(parent)
    , m_views(new QStackedLayout(this))
    , m_loading(new QWidget)
    , m_scroll(new QScrollArea)
    , m_cardColumn(new QVBoxLayout)
    , m_emptyText(new VTLabel(QString(), Theme::bodySmallSize))
    , m_refreshTimer(new PageRefreshTimer(this, AppRoute::umbralServices, [this] { return load(); }))
{
    auto *loadingBox = new QVBoxLayout(m_loading);
    loadingBox->addWidget(new VTLoadingIcon(Theme::pageLoadingIconSize, QColor(Theme::darkBlue)), 0, Qt::AlignCenter);

    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(Theme::pageMargin, 0, Theme::pageMargin, 0);
    column->setSpacing(0);
    column->addWidget(new Spacing(0, Theme::pageMargin, list));
    // The same title in every language.
    column->addWidget(new VTLabel(
        QStringLiteral("Umbral Services"), Theme::pageTitleSize, QFont::Bold, QColor(Theme::darkBlue), list));
    column->addWidget(new Spacing(0, Theme::pageTitleGap, list));
    m_cardColumn->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->setSpacing(cardGap);
    column->addLayout(m_cardColumn);
    m_emptyText->setWordWrap(true);
    column->addWidget(m_emptyText);
    column->addWidget(new Spacing(0, 20, list));
    column->addStretch();

    // The list gets its layout before it is handed over, as QScrollArea expects; from here on the
    // scroll area owns it.
    m_scroll->setWidget(list);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the focused control as it scrolls; the area itself is no stop for the keyboard.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    styleScrollBars(m_scroll);
    m_views->addWidget(m_loading);
    m_views->addWidget(m_scroll);

    (new CoalescedRefresh(this, [this] { refresh(); }))
        ->follow(&UmbralServiceProvider::instance(), &UmbralServiceProvider::changed)
        ->follow(&LocaleSettings::instance(), &LocaleSettings::localeChanged);
    // The signals followed above report later changes only, so the first state has to be drawn by
    // hand.
    refresh();
}

UmbServLeft::~UmbServLeft()
{
    auto &provider = UmbralServiceProvider::instance();
    // The provider is the timer's context because the page is gone when the 10 ms are up; a timer
    // bound to the page would be cancelled and the ready state would stay set.
    QTimer::singleShot(readyStateClearDelay, &provider, [&provider] { provider.clearReadyState(); });
}

QList<ServiceCard *> UmbServLeft::cards() const
{
    QList<ServiceCard *> ordered;
    // The cast is unchecked, so m_cardColumn must hold nothing but cards. Spacings and the empty
    // text belong in the outer column.
    for (int index = 0; index < m_cardColumn->count(); ++index)
        ordered << static_cast<ServiceCard *>(m_cardColumn->itemAt(index)->widget());
    return ordered;
}

void UmbServLeft::refresh()
{
    const auto &provider = UmbralServiceProvider::instance();
    m_views->setCurrentWidget(provider.isReady() ? static_cast<QWidget *>(m_scroll) : m_loading);

    const QList<VeltraneTenantAccess> &services = provider.services();
    const QMap<QString, VeltraneRoute> routes = GlobalProvider::instance().routeTable().getServiceRoutes();
    QHash<QString, ServiceCard *> kept;
    for (int index = 0; index < services.size(); ++index) {
        const VeltraneTenantAccess &service = services[index];
        // Taking a card out of m_cards marks it as still needed. With cards A, B, C and services
        // C, A: C is found at 2 and moved to 0, giving C, A, B; A is then already at 1 and stays;
        // B is left in m_cards and deleted below. A new card has index -1 and is always inserted.
        ServiceCard *card = m_cards.take(service.id);
        if (!card)
            card = new ServiceCard;
        if (m_cardColumn->indexOf(card) != index) {
            m_cardColumn->removeWidget(card);
            m_cardColumn->insertWidget(index, card);
        }
        const auto route = routes.constFind(service.id);
        card->setService(service, route == routes.cend() ? UserRouteStatus::ROUTE_INACTIVE : route->status);
        kept.insert(service.id, card);
    }
    // What remains belongs to services the daemon no longer lists.
    qDeleteAll(m_cards);
    m_cards = std::move(kept);
    m_cardColumn->setContentsMargins(0, 0, 0, services.isEmpty() ? 0 : cardGap);

    m_emptyText->setText(translate(u"umbral_services.you_dont_yet_have_any_service_if_you_want_to_access_ser"));
    m_emptyText->setVisible(services.isEmpty());
}

QCoro::Task<> UmbServLeft::load()
{
    logger().info(QStringLiteral("updated service list"));
    // The flag is set when the load starts, not when it succeeds, so a failed first load is
    // followed by one with `first` false. This is no coroutine itself: it runs at once and hands
    // on the provider's task.
    const bool first = !m_loadedOnce;
    m_loadedOnce = true;
    return UmbralServiceProvider::instance().load(first);
}
