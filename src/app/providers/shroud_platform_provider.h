#pragma once

#include "app/providers/busy_operations.h"
#include "app/providers/multiroute_selection_status.h"
#include "app/providers/screen_context.h"
#include "models/platform_route_constraint.h"
#include "models/route_constraint_model.h"
#include "models/route_model.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>

// `names` with "local_traffic_capture" first and the others in their order.
QStringList localCaptureFirst(QStringList names);

// The state of the platform routes: the routes the daemon stores for the user, the data sources it
// offers, the fields of the route editor, the ticked routes, and the two connection options applied
// whenever a platform route starts. A route's status is never kept here: it is read from the global
// route table by the id of the route last started for it.
class ShroudPlatformProvider : public QObject {
    Q_OBJECT
public:
    static ShroudPlatformProvider &instance();

    // By route key, in table order.
    const QMap<qint64, VeltranePlatformRouteConstraint> &platformRoutes() const { return m_platformRoutes; }
    // "local_traffic_capture" first, the rest in the daemon's order.
    const QStringList &dataSourcePool() const { return m_dataSourcePool; }
    // The editor's data source; empty while none is chosen.
    const QString &selectedDataSource() const { return m_selectedDataSource; }
    bool autoReconnect() const { return m_autoReconnect; }
    bool killSwitch() const { return m_killSwitch; }
    // In the order they were ticked.
    const QList<qint64> &selectedRouteKeys() const { return m_selectedRouteKeys; }
    // The routes table's header tick box; kept with the ticks it sets.
    bool selectAllTicked() const { return m_selectAllTicked; }

    // The editor's texts; typing changes them without notifying.
    const QString &filterNameText() const { return m_filterNameText; }
    void setFilterNameText(const QString &text) { m_filterNameText = text; }
    const QString &protocolsText() const { return m_protocolsText; }
    void setProtocolsText(const QString &text) { m_protocolsText = text; }
    const QString &dataSourceFilterText() const { return m_dataSourceFilterText; }
    void setDataSourceFilterText(const QString &text) { m_dataSourceFilterText = text; }
    // The node choice being edited.
    const VeltraneRouteConstraint &tempRouteConstraint() const { return m_tempRouteConstraint; }
    void setTempRouteConstraint(VeltraneRouteConstraint constraint) { m_tempRouteConstraint = std::move(constraint); }
    const QString &routeRefreshPeriod() const { return m_routeRefreshPeriod; }
    void setRouteRefreshPeriod(const QString &period) { m_routeRefreshPeriod = period; }
    bool startOnBoot() const { return m_startOnBoot; }
    void setStartOnBoot(bool value) { m_startOnBoot = value; }

    // Loads the data sources and the node lists once; throws what failed.
    QCoro::Task<> fetchData();
    // The screen's load (see ScreenLoads): fetchData, retried while the platform reports an error;
    // any other failure is logged and ends it. Returns at once when a load of the screen is in flight.
    QCoro::Task<> load();
    QCoro::Task<> getDataSourcePool();
    // Reloads the platform routes; a failure is logged and keeps the routes shown. A route that a store
    // of ours changed while the reload was under way keeps what we show for it: the answer may predate
    // the store.
    QCoro::Task<> fetchRouteConstraints();
    // Whether the last reload read the daemon's list; until one does, the routes shown may be stale.
    bool routesRead() const { return m_routesRead; }
    QCoro::Task<QMap<qint64, VeltranePlatformRouteConstraint>> getVeltranePlatformRouteConstraint();
    // Takes in the daemon's fresh record of a route after a status event.
    QCoro::Task<> onStatusChanged(VeltraneRoute route);

    // Inactive when the route has no route id or the global route table does not hold it.
    UserRouteStatus getRouteStatusByKey(qint64 key) const;
    std::optional<qint64> getRouteId(qint64 key) const;
    bool isAnyRoutesActive() const;
    bool areAllRoutesInactive() const;
    // The address serving `role` in the running route of platform route `key`.
    std::optional<QString> getConnectedNodeIP(NodeRole role, qint64 key) const;
    // 1 for the first route, otherwise one more than the largest key.
    qint64 newRouteKey() const;

    void setDataSourceConstarint(const QString &name);
    void setTempNodeConstraint(NodeRole role, VeltraneNodeConstraint constraint);
    // The editor's record; throws when the protocol text is not JSON.
    nlohmann::ordered_json textControllerstoJson() const;
    // Whether the editor's protocol text is what a save reads: empty, or a JSON list of rule objects.
    bool protocolsTextReads() const;
    // Fills the editor, node choice included, from a platform route's JSON written without its route.
    void showRouteDetails(const nlohmann::ordered_json &route);
    // Save the editor as a new route or over route `key`. The record is built before the first wait.
    // Busy from the call until the daemon has the route (saveBusy()); a save called meanwhile is
    // ignored, so the screen offers none. A save the daemon fails lists what was listed before, and so
    // does one cut by a lost connection, which shows no alert and ends with RequestAbandoned.
    QCoro::Task<> createNewRoute(ScreenContext screen);
    QCoro::Task<> editandSaveRoute(qint64 key, ScreenContext screen);
    bool saveBusy() const;
    QCoro::Task<> updateRouteConstraintTable(VeltranePlatformRouteConstraint constraint, qint64 key);
    QCoro::Task<> saveRouteLocally(qint64 key, VeltranePlatformRouteConstraint constraint);
    void resetRouteSettings();
    // The editor closed without a save: nothing the user typed into it stays for the next one.
    void cancelEditor();
    void clearMultiRouteTextControllers();
    // Busy for `key` until the daemon has forgotten the route (deleteBusy()); a call meanwhile is
    // ignored. A delete the daemon fails, or one cut by a lost connection, lists the route again and
    // throws.
    QCoro::Task<> deletePlatformRoute(qint64 key);
    bool deleteBusy(qint64 key) const;

    // Starts the route when it is inactive and stops it otherwise. Busy for `key` from the call until
    // it ends (connectBusy()), and a call meanwhile is ignored. A start the daemon refuses (route id
    // -1) is a failed start: nothing is recorded and the error is shown. Errors of clearing the
    // daemon's inactive routes go to the caller; the others are shown on `screen`.
    QCoro::Task<> connectOrDisconnect(ScreenContext screen, qint64 key, bool shouldCleanRoute = true);
    bool connectBusy(qint64 key) const;
    QCoro::Task<> connectRoute(ScreenContext screen, qint64 key);
    QCoro::Task<> updateRouteDetails(ScreenContext screen, qint64 routeId, qint64 key);
    QCoro::Task<> disconnectRoute(ScreenContext screen, qint64 key);
    // Asks the daemon to restart the running route of platform route `key`; nothing without one.
    QCoro::Task<> restartRoute(qint64 key);

    bool isCheckboxSelected(qint64 key) const { return m_selectedRouteKeys.contains(key); }
    // Nothing ticked yet, or the route has the status of the first ticked one.
    bool canSelectCheckbox(qint64 key) const;
    bool isMultipleRoutesSelected() const { return !m_selectedRouteKeys.isEmpty(); }
    // Ticks or unticks one route without notifying: the table redraws itself.
    void setRouteTicked(qint64 key, bool ticked);
    // Unticks every route and the header box, and notifies.
    void clearcheckBox();
    // The header tick box: ticked, it applies the tick-all rule; unticked, it clears every tick.
    void setSelectAllTicked(bool ticked);
    // Ticks every route when none runs, otherwise those that run. Does not notify.
    void getselectedRouteIndicesForConnectDisconnect();
    MultirouteSelectionStatus getButtonMessage() const;
    // Starts or stops each ticked route in tick order, 100 ms apart. Busy from the call until the
    // walk ends (bulkBusy()); a call meanwhile is ignored.
    QCoro::Task<> connectOrDisconnectMutlipleRoutes(ScreenContext screen);
    bool bulkBusy() const;
    // The pause between the walk's starts, never below 100 ms: longer where a test needs each start's
    // first answer to come before the next step however busy the machine.
    void setBulkStep(std::chrono::milliseconds step);
    // Stops the routes that belong to no platform route, when every platform route is ticked.
    QCoro::Task<> cleanHiddenRoutes();

    void setAutoRetry(bool value);
    void setKillSwitch(bool value);

    // Restores the editor without notifying and forgets what is busy; keeps the routes, the ticks and
    // the options.
    void reset();
    // What reset() forgets, and the routes listed and ticked, which belong to the signed-in user; keeps
    // the options. Notifies.
    void clearShroudPlatform();

signals:
    void changed();

private:
    ShroudPlatformProvider();

    // Builds the editor's route and stores it under `key`; `failureLog` prefixes the logged error.
    QCoro::Task<> saveEditor(qint64 key, ScreenContext screen, QString failureLog);
    // The route the editor's fields make; throws when they do not make one.
    VeltranePlatformRouteConstraint editorRoute() const;
    // Stores `constraint` under `key` at the daemon, or deletes the route there when there is none.
    QCoro::Task<> storeAtDaemon(qint64 key, std::optional<VeltranePlatformRouteConstraint> constraint);
    std::optional<VeltranePlatformRouteConstraint> listedRoute(qint64 key) const;
    // After our store number `store` of `key` failed: lists `entry`, what the store found listed, under
    // `key`, or nothing when there is none, and notifies; unless a later store of the route has begun,
    // whose listing then stands. Earlier stores that failed while it was under way left what they
    // found, which it then lists instead.
    void relistAfterFailedStore(qint64 key, quint64 store, std::optional<VeltranePlatformRouteConstraint> entry);

    QMap<qint64, VeltranePlatformRouteConstraint> m_platformRoutes;
    bool m_routesRead = true;
    QStringList m_dataSourcePool;
    QString m_selectedDataSource;
    bool m_autoReconnect = false;
    bool m_killSwitch = false;
    QList<qint64> m_selectedRouteKeys;
    bool m_selectAllTicked = false;
    QString m_filterNameText;
    QString m_protocolsText;
    QString m_dataSourceFilterText;
    VeltraneRouteConstraint m_tempRouteConstraint;
    QString m_routeRefreshPeriod = QStringLiteral("Off");
    bool m_startOnBoot = false;
    // Counts resets, so that work begun before one stops instead of acting on the new state.
    quint64 m_epoch = 0;
    std::chrono::milliseconds m_bulkStep;
    BusyOperations m_busy;
    // Numbers the stores of ours as they begin; per route key, the number of the last one and how
    // many are under way.
    quint64 m_storesBegun = 0;
    QHash<qint64, quint64> m_lastStoreOf;
    QHash<qint64, int> m_storesUnderWay;
    // Per route key, what the first of the stores that failed while a later one was under way found
    // listed, until a store succeeds or the last one fails.
    QHash<qint64, std::optional<VeltranePlatformRouteConstraint>> m_listingBeforeFailedStores;
};
