/*
 * Turns a refresh period's name into seconds and keeps the two together, starting from the 30
 * seconds of "Auto". It runs no timer: changed() tells listeners to read the new period. The
 * single load made while refreshing is off goes through handleDurationZeroCase(), which uses none
 * of the stored state.
 */
#include "app/providers/page_refresh_provider.h"

#include "app/providers/app_router_provider.h"
#include "runtime/log_desktop.h"
#include "shared/process_scope.h"

PageRefreshProvider &PageRefreshProvider::instance()
{
    return ProcessScope::current().object<PageRefreshProvider>([] { return new PageRefreshProvider; });
}

const QStringList &PageRefreshProvider::periodNames()
{
    static const QStringList names {QStringLiteral("Off"), QStringLiteral("Auto"), QStringLiteral("10s"),
        QStringLiteral("30s"), QStringLiteral("1m"), QStringLiteral("5m"), QStringLiteral("10m"),
        QStringLiteral("20m")};
    return names;
}

std::chrono::seconds PageRefreshProvider::periodOf(const QString &name)
{
    using std::chrono::seconds;
    if (name == QLatin1String("Auto"))
        return seconds(30);
    // An empty name gives a null character, which matches neither unit and so ends as zero, as
    // "Off" does with its last letter f.
    const QChar unit = name.isEmpty() ? QChar() : name.back();
    if (unit != u's' && unit != u'm')
        return seconds(0);
    bool ok = false;
    // "5m" leaves "5" and becomes 300 seconds; a bare "m" leaves nothing to convert, so ok is
    // false.
    const qint64 count = QString(name).remove(unit).toLongLong(&ok);
    // A negative count would make a timer that fires without pause.
    if (!ok || count < 0)
        return seconds(0);
    return unit == u's' ? seconds(count) : std::chrono::minutes(count);
}

void PageRefreshProvider::updateSelectedRefreshPeriod(const QString &name)
{
    m_selectedRefreshPeriod = name;
    // Both fields are set before the signal, so a slot sees a matching pair.
    m_refreshPeriod = periodOf(name);
    emit changed();
}

QCoro::Task<> PageRefreshProvider::handleDurationZeroCase(AppRoute screen, std::function<QCoro::Task<>()> load)
{
    // The screen is checked once, before the load; leaving it later does not stop a load under
    // way.
    if (AppRouterProvider::instance().currentRoute() != screen)
        co_return;
    try {
        co_await load();
    } catch (const std::exception &error) {
        logger().error(QStringLiteral("Exception on updating node list ") + QString::fromUtf8(error.what()));
    }
}

void PageRefreshProvider::reset()
{
    m_selectedRefreshPeriod = QStringLiteral("Auto");
    m_refreshPeriod = std::chrono::seconds(30);
}
