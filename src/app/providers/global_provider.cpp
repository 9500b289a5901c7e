/*
 * Keeps the route table, application mode and pre-boot error in step with the daemon. A pushed
 * status event enters dispatchRouteStatusChanged(), where m_refreshes decides whether it starts a
 * refresh, queues or joins one; handleRouteEvent() then fetches the route through refreshRoute(),
 * updates the table, notifies the user and reads the mode again. Queued refreshes get their chance
 * when another ends or the whole table arrives. Coroutines compare m_epoch with an earlier copy
 * after waiting, because reset() may have run meanwhile.
 */
#include "app/providers/global_provider.h"

#include "app/rpc_client/rpc_client.h"
#include "config/config.h"
#include "i18n/locale_settings.h"
#include "runtime/log_desktop.h"
#include "runtime/notification_desktop.h"
#include "shared/detached_task.h"
#include "shared/process_scope.h"
#include "shared/request_abandoned.h"

#include <QStringList>

#include <exception>

QString routeStatusText(UserRouteStatus status)
{
    switch (status) {
    case UserRouteStatus::PENDING_START:
        return translate(u"status.connecting");
    case UserRouteStatus::ROUTE_ACTIVE:
        return translate(u"status.connected");
    case UserRouteStatus::PENDING_STOP:
        return translate(u"status.disconnecting");
    case UserRouteStatus::ROUTE_INACTIVE:
        return translate(u"status.disconnected");
    case UserRouteStatus::RECONNECTING:
    case UserRouteStatus::RECONNECTING_WITH_KILLSW:
    case UserRouteStatus::PENDING_RECONNECTION:
        break;
    }
    return translate(u"status.reconnecting");
}

GlobalProvider &GlobalProvider::instance()
{
    return ProcessScope::current().object<GlobalProvider>([] { return new GlobalProvider; });
}

UserRouteStatus GlobalProvider::routeStatus(qint64 routeId) const
{
    const auto route = m_routeTable.value(routeId);
    // A route missing from the table counts as inactive, so callers need no separate check for
    // unknown ids.
    return route ? route->status : UserRouteStatus::ROUTE_INACTIVE;
}

void GlobalProvider::setPrebootError(const QString &text)
{
    m_preBootError = text;
    emit changed();
}

void GlobalProvider::setApplicationMode(ApplicationMode mode)
{
    m_applicationMode = mode;
    emit changed();
}

bool GlobalProvider::checkBuild(const ServiceInfo &info)
{
    const QString own = QString::fromLatin1(Config::CI_COMMIT_SHA);
    if (info.ciCommitSHA == own)
        return true;
    m_preBootError = QStringList {QStringLiteral("The CI_COMMIT_SHA does not match"),
        QStringLiteral("Value of UI: ") + own, QStringLiteral("Value of Service: ") + info.ciCommitSHA,
        QStringLiteral("Hint: you may need to restart the veltraned service.")}
                         .join(u'\n');
    emit changed();
    return false;
}

QCoro::Task<> GlobalProvider::init(ServiceInfo info)
{
    const quint64 epoch = m_epoch;
    // Not awaited: the table may arrive before or after the mode, and can still be empty when
    // changed() is emitted below.
    startDetached(fetchRouteTableQuietly());
    ApplicationMode mode;
    try {
        mode = co_await RPCClient::instance().getApplicationMode();
    } catch (const std::exception &error) {
        if (epoch == m_epoch)
            logger().error(QStringLiteral("Cannot read the application mode"), error);
        // A failure ends init() normally, before the subscription and before info.preBootError is
        // taken over.
        co_return;
    }
    if (epoch != m_epoch)
        co_return;
    m_applicationMode = mode;
    // Placed after the epoch check, so an init() overtaken by reset() adds no subscription.
    RPCClient::instance().routeStatusEvent().subscribe(
        [this](const UserRouteEventArgs &event) { startDetached(dispatchRouteStatusChanged(event)); });
    m_preBootError = info.preBootError;
    emit changed();
}

QCoro::Task<> GlobalProvider::fetchRouteTable()
{
    const quint64 epoch = m_epoch;
    // Counted before the request goes out, so that giveUpUnlisted() can tell earlier refreshes
    // from those begun during the wait, whose routes the answer may be too old to list.
    const quint64 refreshesBefore = m_refreshes.startedSoFar();
    const auto routes = co_await RPCClient::instance().getAllRoutes();
    if (epoch != m_epoch)
        co_return;
    // This loop adds and overwrites but removes nothing; handleRouteEvent() removes a route when
    // its refresh returns none.
    for (const VeltraneRoute &route : routes)
        m_routeTable.insertOrAssign(route.id, route);
    // The daemon has answered since, and did not list their routes.
    m_refreshes.giveUpUnlisted(refreshesBefore, m_routeTable);
    startQueuedRefreshes();
    emit changed();
}

QCoro::Task<> GlobalProvider::fetchRouteTableQuietly()
{
    // A table that cannot be loaded stays as it was; the next route event brings its route anyway.
    try {
        co_await fetchRouteTable();
    } catch (const std::exception &) {
    }
}

QCoro::Task<std::optional<VeltraneRoute>> GlobalProvider::refreshRoute(qint64 routeId)
{
    const std::shared_ptr<RequestCancellation> cancellation = m_refreshes.start(routeId, m_routeTable);
    const quint64 epoch = m_epoch;
    std::optional<VeltraneRoute> route;
    std::exception_ptr failure;
    try {
        route = co_await RPCClient::instance().getRoute(routeId, cancellation);
    } catch (const RequestAbandoned &) {
        // The connection has gone, or the refresh was given up, and with it whatever was to follow.
        throw;
    } catch (...) {
        // Held back until the bookkeeping below is done, so a failed request also finishes its
        // refresh and lets queued ones start.
        failure = std::current_exception();
    }
    if (epoch == m_epoch) {
        // Asked after the events that joined, so the table still ends with the daemon's latest answer.
        if (const std::optional<UserRouteStatus> newest = m_refreshes.finish(routeId))
            startDetached(dispatchRouteStatusChanged(UserRouteEventArgs {routeId, *newest}));
        startQueuedRefreshes();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return route;
}

void GlobalProvider::startQueuedRefreshes()
{
    // A QCoro task runs at once up to its first wait, so each pass has already registered its
    // refresh with m_refreshes.start() when takeStartable() is asked again.
    while (const std::optional<UserRouteEventArgs> next = m_refreshes.takeStartable(m_routeTable))
        startDetached(handleRouteEvent(*next));
}

QCoro::Task<> GlobalProvider::dispatchRouteStatusChanged(UserRouteEventArgs event)
{
    // A daemon that pushes events faster than it answers must not pile up one refresh per event.
    switch (m_refreshes.admit(event.routeId, event.status, m_routeTable)) {
    // Nothing is lost by returning: the refresh under way picks this status up when it calls
    // finish().
    case RouteRefreshes::Admission::joined:
        co_return;
    case RouteRefreshes::Admission::queued:
        startQueuedRefreshes();
        co_return;
    case RouteRefreshes::Admission::start:
        break;
    }
    co_await handleRouteEvent(event);
}

QCoro::Task<> GlobalProvider::handleRouteEvent(UserRouteEventArgs event)
{
    const quint64 epoch = m_epoch;
    try {
        const std::optional<VeltraneRoute> route = co_await refreshRoute(event.routeId);
        // The table may have been cleared during the wait; storing the answer now would bring back
        // a route from before the reset.
        if (epoch != m_epoch)
            co_return;
        if (!route) {
            logger().debug(QStringLiteral("route removed routeId=%1").arg(event.routeId));
            m_routeTable.remove(event.routeId);
        } else {
            // The fetched record is stored rather than event.status, which may be out of date by
            // the time the daemon answers.
            m_routeTable.insertOrAssign(event.routeId, *route);
        }
        logger().debug(QStringLiteral("Received status change from SDK ")
            + QString::fromUtf8(toString(event.status).data(), qsizetype(toString(event.status).size())));
        // Announces the status the event carried, which can differ from the stored record if the
        // route moved on during the fetch.
        dispatchSendNotification(event.status);
        _getRouteConnectionStatus();

        const ApplicationMode mode = co_await RPCClient::instance().getApplicationMode();
        if (epoch != m_epoch)
            co_return;
        // Emits changed() itself, so directly connected listeners see the new table and mode
        // before routeEventHandled() reaches them.
        setApplicationMode(mode);
        emit routeEventHandled(mode, route);
        emit changed();
    } catch (const std::exception &error) {
        // The rest of this event is skipped; later events are handled as usual.
        if (epoch != m_epoch)
            co_return;
        logger().error(QStringLiteral("Cannot handle the status change of route %1").arg(event.routeId), error);
        // Without the daemon's record, the event's own status is its latest word on a route we hold; a
        // route left as it was would stay pending while the daemon runs it.
        if (std::optional<VeltraneRoute> held = m_routeTable.value(event.routeId)) {
            // This is a copy, so the new status reaches the table only through insertOrAssign().
            held->status = event.status;
            m_routeTable.insertOrAssign(event.routeId, *held);
            emit changed();
        }
    }
}

void GlobalProvider::dispatchSendNotification(UserRouteStatus status)
{
    // AuthProvider switches this on for loggedIn and off for the other statuses.
    if (!m_notificationsEnabled)
        return;
    const QString text = translate(u"status.status_status", {{QStringLiteral("status"), routeStatusText(status)}});
    PushNotification().send(text, [](int count) {
        return translate(
            u"status.notification.more_status_changes", {{QStringLiteral("count"), QString::number(count)}});
    });
}

// Changes the table instead of returning a status. It runs after the refreshed route is stored, so
// that route can itself be the inactive one removed.
void GlobalProvider::_getRouteConnectionStatus()
{
    m_routeTable.removeFirstInactive();
}

void GlobalProvider::setAppCrash()
{
    m_preBootError = translate(u"error.lost_connection_to_rarezudov_service_maybe_it_crashed_p");
    emit changed();
}

void GlobalProvider::reset()
{
    // Makes coroutines still waiting drop their results. The mode and the notification switch keep
    // their values here, and changed() is not emitted.
    ++m_epoch;
    m_refreshes.clear();
    m_routeTable.clear();
    m_preBootError.reset();
}
