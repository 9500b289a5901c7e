#include "app/screens/main_page/umbral_access/umbral_access_page.h"

#include "app/components/layout_2_columns.h"
#include "app/providers/global_provider.h"
#include "app/providers/umbral_access_provider.h"
#include "app/screens/main_page/page_refresh_timer.h"
#include "app/screens/main_page/umbral_access/map_toggle.h"
#include "app/screens/main_page/umbral_access/umb_access_left.h"
#include "app/screens/main_page/umbral_access/umb_access_map.h"
#include "i18n/locale_settings.h"
#include "runtime/log_desktop.h"
#include "shared/detached_task.h"
#include "shared/exceptions.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr std::chrono::seconds apiErrorRetry(5);
// The state is cleared once the screen has gone, after whatever closed it has finished.
constexpr std::chrono::milliseconds clearAfterClose(10);
} // namespace

UmbralAccessPage::UmbralAccessPage(QWidget *parent)
    : QWidget(parent)
    , m_left(new UmbAccessLeft)
    , m_map(new UmbAccessMap)
    , m_columns(new Layout2Columns(m_left, m_map))
    , m_refreshTimer(new PageRefreshTimer(
          this, AppRoute::umbralAccess, [this] { startDetached(_fetchData()); },
          [] { return UmbralAccessProvider::instance().fetchData(); }))
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_columns);

    connect(
        &UmbralAccessProvider::instance(), &UmbralAccessProvider::changed, this, &UmbralAccessPage::scheduleRefresh);
    connect(&GlobalProvider::instance(), &GlobalProvider::changed, this, &UmbralAccessPage::scheduleRefresh);
    connect(&LocaleSettings::instance(), &LocaleSettings::localeChanged, this, &UmbralAccessPage::scheduleRefresh);
    refresh();
}

UmbralAccessPage::~UmbralAccessPage()
{
    QTimer::singleShot(
        clearAfterClose, &UmbralAccessProvider::instance(), [] { UmbralAccessProvider::instance().clearReadyState(); });
}

bool UmbralAccessPage::mapShown() const
{
    return m_columns->rightPanelShown();
}

void UmbralAccessPage::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(this, &UmbralAccessPage::refresh, Qt::QueuedConnection);
}

void UmbralAccessPage::refresh()
{
    m_refreshScheduled = false;
    const bool wide = screenBigEnoughForMap(this);
    m_columns->setRightPanelShown(wide);
    m_left->setError(m_error);
    m_left->refresh();
    if (wide)
        m_map->refresh();
}

void UmbralAccessPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (screenBigEnoughForMap(this) != mapShown())
        refresh();
    else
        m_left->refresh();
}

QCoro::Task<> UmbralAccessPage::_fetchData()
{
    const QPointer<UmbralAccessPage> page(this);
    for (;;) {
        try {
            co_await UmbralAccessProvider::instance().fetchData();
            if (page) {
                page->m_error.reset();
                page->refresh();
            }
            co_return;
        } catch (const VeltraneAPIException &error) {
            logger().log(LogLevel::warning,
                QStringLiteral("Veltrane API error: ") + error.message() + QStringLiteral(". Retrying in 5 seconds."));
        } catch (const std::exception &error) {
            logger().error(QStringLiteral("Cannot load the node lists"), error);
            if (page) {
                page->m_error = QStringLiteral("Application encountered an unknown error.");
                page->refresh();
            }
            co_return;
        }
        co_await QCoro::sleepFor(apiErrorRetry);
        // A closed screen stops retrying.
        if (!page)
            co_return;
    }
}
