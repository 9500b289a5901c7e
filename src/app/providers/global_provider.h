#pragma once

#include "app/providers/route_refreshes.h"
#include "app/providers/route_table.h"
#include "app/rpc_client/user_route_event_args.h"
#include "models/application_mode.h"
#include "models/route_model.h"
#include "models/service_info_model.h"
#include "shared/common.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

// The text of a route status shown to the user, in the current language.
QString routeStatusText(UserRouteStatus status);

// What every mode shares: the daemon's routes as last reported, the application mode, and the error
// that keeps the client on the loading screen. Follows the daemon's route events.
class GlobalProvider : public QObject {
    Q_OBJECT
public:
    static GlobalProvider &instance();

    // The mode whose route was last started, as the daemon saved it.
    ApplicationMode applicationMode() const { return m_applicationMode; }
    // Whether the last platform route start gave a route; kept by the platform routes state.
    bool platformRouteStarted() const { return m_platformRouteStarted; }
    void setPlatformRouteStarted(bool started) { m_platformRouteStarted = started; }

    // The routes as last reported; ask it which routes are up.
    const RouteTable &routeTable() const { return m_routeTable; }
    // Stores `route` under `routeId`, replacing what the table held for it, without notifying: a mode
    // records the route it has just started before the daemon reports it.
    void storeRoute(qint64 routeId, const VeltraneRoute &route) { m_routeTable.insertOrAssign(routeId, route); }
    // The status of route `routeId`; a route the table does not hold is inactive.
    UserRouteStatus routeStatus(qint64 routeId) const;

    // The message that keeps the client on the loading screen; nothing while the client may run.
    const std::optional<QString> &preBootError() const { return m_preBootError; }
    void setPrebootError(const QString &text);
    // Stores the mode and notifies.
    void setApplicationMode(ApplicationMode mode);

    // Whether the daemon runs our build; when not, the mismatch is the pre-boot error for good.
    bool checkBuild(const ServiceInfo &info);
    // Loads the table and the mode, follows route events, and takes the daemon's own pre-boot error.
    QCoro::Task<> init(ServiceInfo info);
    // Stores every route the daemon reports; routes it no longer reports stay. Daemon errors go to the caller.
    QCoro::Task<> fetchRouteTable();
    QCoro::Task<> dispatchRouteStatusChanged(UserRouteEventArgs event);
    // Tells the user about a route's new status while notifications are on; a flood of them is told
    // in one summary.
    void dispatchSendNotification(UserRouteStatus status);
    // Whether route status changes reach the desktop: on only while a user is signed in, which the
    // sign-in state tells.
    void setNotificationsEnabled(bool enabled) { m_notificationsEnabled = enabled; }
    // Removes the first inactive route, if any.
    void _getRouteConnectionStatus();

    // The daemon connection ended: the lost-connection text becomes the pre-boot error, and notifies.
    // Showing the loading screen is for the object that owns the screens.
    void setAppCrash();
    // Forgets the routes and the pre-boot error, without notifying. Work still waiting for the
    // daemon is abandoned and changes nothing when it resumes.
    void reset();

signals:
    void changed();
    // A route event was handled while `mode` was the application mode; `route` is the daemon's latest
    // record of the route, none when the daemon no longer knows it. The mode's state object follows it.
    void routeEventHandled(ApplicationMode mode, const std::optional<VeltraneRoute> &route);

private:
    GlobalProvider() = default;

    QCoro::Task<> fetchRouteTableQuietly();
    // Asks the daemon for route `routeId`. Events of that route arriving meanwhile join this refresh
    // instead of starting their own; the newest of them is handled once the answer is in, and so are
    // the events whose turn this answer frees. A refresh given up ends with RequestAbandoned.
    QCoro::Task<std::optional<VeltraneRoute>> refreshRoute(qint64 routeId);
    // Refreshes the event's route and passes its status on, once its refresh may start.
    QCoro::Task<> handleRouteEvent(UserRouteEventArgs event);
    // Starts the refreshes whose turn has come among the events that wait for one.
    void startQueuedRefreshes();

    RouteTable m_routeTable;
    ApplicationMode m_applicationMode = ApplicationMode::umbralAccess;
    bool m_platformRouteStarted = false;
    bool m_notificationsEnabled = false;
    std::optional<QString> m_preBootError;
    // The routes whose refresh waits for the daemon.
    RouteRefreshes m_refreshes;
    // Counts resets, so work that started before one recognises itself as abandoned.
    quint64 m_epoch = 0;
};
