/*
 * Keeps the list of platform routes, the editor's fields and the ticked routes, and carries
 * changes to the daemon. Saves and deletes change the list first and then go through
 * storeAtDaemon(). Its numbering lets fetchRouteConstraints() keep newer local entries and
 * relistAfterFailedStore() undo a store that failed. Connecting and disconnecting, singly or in a
 * bulk walk, run under busy claims and look a route's status up in GlobalProvider by the id its
 * entry holds. Entries can vanish during any wait, so keys are looked up again afterwards.
 */
#include "app/providers/shroud_platform_provider.h"

#include "app/providers/global_provider.h"
#include "app/providers/node_lists.h"
#include "app/providers/screen_loads.h"
#include "app/providers/veltrane_preferences.h"
#include "app/rpc_client/rpc_client.h"
#include "i18n/locale_settings.h"
#include "models/base_model.h"
#include "runtime/log_desktop.h"
#include "shared/detached_task.h"
#include "shared/exceptions.h"
#include "shared/process_scope.h"

#include <QCoro/QCoroTimer>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <stdexcept>

using Json = nlohmann::ordered_json;

namespace {

const QString kLocalTrafficCapture = QStringLiteral("local_traffic_capture");
constexpr std::chrono::milliseconds kShortestBulkStep(100);
const QString kBulkOperation = QStringLiteral("bulk");
const QString kSaveOperation = QStringLiteral("save");

// The key is part of the name, so a claim on "connect 3" keeps out a second action on route 3 but
// not one on route 4.
QString connectOperation(qint64 key)
{
    return QStringLiteral("connect %1").arg(key);
}

QString deleteOperation(qint64 key)
{
    return QStringLiteral("delete %1").arg(key);
}

// The record of a route the daemon has just been asked to start.
VeltraneRoute pendingRoute(qint64 routeId)
{
    VeltraneRoute route;
    route.id = routeId;
    route.status = UserRouteStatus::PENDING_START;
    route.mode = VeltraneMode::privacy;
    return route;
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

QString unknownError()
{
    return translate(u"error.unknown_error_please_try_again");
}

QString errorMessage(const QString &message)
{
    return translate(u"error.error_message", {{QStringLiteral("message"), message}});
}

} // namespace

ShroudPlatformProvider::ShroudPlatformProvider()
    : m_bulkStep(kShortestBulkStep)
    , m_busy([this] { emit changed(); })
{
    // The routes' statuses and the active route count are read from the global state.
    connect(&GlobalProvider::instance(), &GlobalProvider::changed, this, &ShroudPlatformProvider::changed);
    // The editor's hop choices are drawn from the shared node lists.
    connect(&NodeLists::instance(), &NodeLists::changed, this, &ShroudPlatformProvider::changed);
    // The signal handler cannot wait, so the follow-up runs detached. Events of another mode, or
    // without a route record, are ignored.
    connect(&GlobalProvider::instance(), &GlobalProvider::routeEventHandled, this,
        [this](ApplicationMode mode, const std::optional<VeltraneRoute> &route) {
            if (mode == ApplicationMode::shroudPlatform && route)
                startDetached(onStatusChanged(*route));
        });
}

ShroudPlatformProvider &ShroudPlatformProvider::instance()
{
    return ProcessScope::current().object<ShroudPlatformProvider>([] { return new ShroudPlatformProvider; });
}

QCoro::Task<> ShroudPlatformProvider::fetchData()
{
    emit changed();
    // One after the other: when the data sources fail, the node lists are not fetched, and the
    // exception reaches ScreenLoads, which retries a platform error and hands other failures to
    // the handler given in load().
    co_await getDataSourcePool();
    co_await NodeLists::instance().fetch();
    emit changed();
}

QCoro::Task<> ShroudPlatformProvider::load()
{
    co_await ScreenLoads::instance().load(
        AppRoute::shroudPlatform, [this] { return fetchData(); },
        [](const std::exception &error) {
            logger().error(QStringLiteral("Cannot load the data sources and node lists"), error);
        });
}

QStringList localCaptureFirst(QStringList names)
{
    // The partition is stable, so the other names keep their order: a, local_traffic_capture, b
    // becomes local_traffic_capture, a, b. Without the capture name the list is unchanged.
    std::stable_partition(names.begin(), names.end(), [](const QString &name) { return name == kLocalTrafficCapture; });
    return names;
}

QCoro::Task<> ShroudPlatformProvider::getDataSourcePool()
{
    m_dataSourcePool = localCaptureFirst(co_await RPCClient::instance().getDataSources());
}

QCoro::Task<> ShroudPlatformProvider::fetchRouteConstraints()
{
    emit changed();
    // Taken before the request, to tell stores begun while the answer is on its way from earlier
    // ones. With 4 here, a store numbered 5 is newer than this read, and its key keeps what the
    // list shows.
    const quint64 storesBefore = m_storesBegun;
    QMap<qint64, VeltranePlatformRouteConstraint> answer;
    try {
        answer = co_await getVeltranePlatformRouteConstraint();
    } catch (const std::exception &error) {
        logger().error(errorText(error));
        // The list stays as it was; only the flag says that the read failed.
        m_routesRead = false;
        co_return;
    }
    m_routesRead = true;
    for (auto store = m_lastStoreOf.cbegin(); store != m_lastStoreOf.cend(); ++store) {
        if (store.value() <= storesBefore && !m_storesUnderWay.contains(store.key()))
            continue;
        // For a key with a newer or unfinished store the list wins over the answer. A key missing
        // from the list is one being deleted, or a new one that was taken back, so it is removed
        // from the answer and does not reappear.
        if (const auto shown = m_platformRoutes.constFind(store.key()); shown != m_platformRoutes.cend())
            answer.insert(store.key(), *shown);
        else
            answer.remove(store.key());
    }
    m_platformRoutes = std::move(answer);
    emit changed();
}

QCoro::Task<QMap<qint64, VeltranePlatformRouteConstraint>> ShroudPlatformProvider::getVeltranePlatformRouteConstraint()
{
    co_return co_await RPCClient::instance().getPlatformRoute();
}

QCoro::Task<> ShroudPlatformProvider::onStatusChanged(VeltraneRoute route)
{
    // The event names a route id but no key, so the stored entries are searched for the one
    // holding that id. That entry replaces the listed one, with the event's record as its route.
    // When the read fails, the list is left alone.
    QMap<qint64, VeltranePlatformRouteConstraint> stored;
    try {
        stored = co_await getVeltranePlatformRouteConstraint();
    } catch (const std::exception &error) {
        logger().error(QStringLiteral("Cannot follow the status of route %1").arg(route.id), LogError(error));
        co_return;
    }
    // Only a route still listed: one the user deleted, or that went with the user who signed out, stays
    // gone.
    for (auto entry = stored.begin(); entry != stored.end(); ++entry) {
        if (entry->route && entry->route->id == route.id && m_platformRoutes.contains(entry.key())) {
            entry->route = route;
            m_platformRoutes.insert(entry.key(), *entry);
            break;
        }
    }
    emit changed();
}

UserRouteStatus ShroudPlatformProvider::getRouteStatusByKey(qint64 key) const
{
    // A key that is not listed and an entry without a route both count as inactive.
    const std::optional<qint64> routeId = getRouteId(key);
    return routeId ? GlobalProvider::instance().routeStatus(*routeId) : UserRouteStatus::ROUTE_INACTIVE;
}

std::optional<qint64> ShroudPlatformProvider::getRouteId(qint64 key) const
{
    const auto entry = m_platformRoutes.constFind(key);
    if (entry == m_platformRoutes.cend() || !entry->route)
        return std::nullopt;
    return entry->route->id;
}

bool ShroudPlatformProvider::isAnyRoutesActive() const
{
    const RouteTable &table = GlobalProvider::instance().routeTable();
    // An entry counts only when it holds a route id and the route table confirms that id. An empty
    // list gives false here, and so true from areAllRoutesInactive().
    return std::any_of(m_platformRoutes.keyBegin(), m_platformRoutes.keyEnd(), [&](qint64 key) {
        const std::optional<qint64> routeId = getRouteId(key);
        return routeId && table.value(*routeId);
    });
}

bool ShroudPlatformProvider::areAllRoutesInactive() const
{
    return !isAnyRoutesActive();
}

std::optional<QString> ShroudPlatformProvider::getConnectedNodeIP(NodeRole role, qint64 key) const
{
    const auto entry = m_platformRoutes.constFind(key);
    if (entry == m_platformRoutes.cend() || !entry->route
        || !GlobalProvider::instance().routeTable().value(entry->route->id))
        return std::nullopt;
    return entry->route->address(role);
}

qint64 ShroudPlatformProvider::newRouteKey() const
{
    // The map is sorted, so the last key is the greatest: keys 1 and 4 give 5. A gap in the middle
    // is not filled, but the greatest key is given out again once its route is deleted.
    return m_platformRoutes.isEmpty() ? 1 : m_platformRoutes.lastKey() + 1;
}

void ShroudPlatformProvider::setDataSourceConstarint(const QString &name)
{
    m_selectedDataSource = name;
    emit changed();
}

void ShroudPlatformProvider::setTempNodeConstraint(NodeRole role, VeltraneNodeConstraint constraint)
{
    m_tempRouteConstraint.slot(role) = std::move(constraint);
    emit changed();
}

Json ShroudPlatformProvider::textControllerstoJson() const
{
    Json record = Json::object();
    record["Id"] = 1;
    record["filterName"] = m_filterNameText.toStdString();
    // An empty text stands for no protocols. Anything else must be valid JSON, or the parse
    // throws; protocolsTextReads() and saveEditor() both count on that exception.
    record["Protocols"] = m_protocolsText.isEmpty() ? Json::array() : Json::parse(m_protocolsText.toStdString());
    record["dataSource"] = (m_selectedDataSource.isEmpty() ? kLocalTrafficCapture : m_selectedDataSource).toStdString();
    record["dataSourceFilter"] = m_dataSourceFilterText.toStdString();
    return record;
}

void ShroudPlatformProvider::showRouteDetails(const Json &route)
{
    const JsonObjectReader object(route);
    m_filterNameText = object.optionalText("filterName").value_or(QString());
    // The array is shown as its JSON text, which textControllerstoJson() can parse back: an empty
    // array appears as [] and is read as an empty array again.
    m_protocolsText = QString::fromStdString(object.array("Protocols").dump());
    m_selectedDataSource = object.text("dataSource");
    m_dataSourceFilterText = object.text("dataSourceFilter");
    m_tempRouteConstraint = object.record<VeltraneRouteConstraint>("veltraneRouteConstraint");
    emit changed();
}

QCoro::Task<> ShroudPlatformProvider::createNewRoute(ScreenContext screen)
{
    // The key is chosen here and listed by updateRouteConstraintTable() before the first wait, so
    // a key chosen later already takes this one into account.
    co_await saveEditor(newRouteKey(), std::move(screen), QStringLiteral("Exception on creation of the new filter: "));
}

QCoro::Task<> ShroudPlatformProvider::editandSaveRoute(qint64 key, ScreenContext screen)
{
    co_await saveEditor(key, std::move(screen), QStringLiteral("Exception on editing filter: "));
}

VeltranePlatformRouteConstraint ShroudPlatformProvider::editorRoute() const
{
    // The text fields and the node constraint go through a JSON record and the model's
    // constructor. The refresh period and the start on boot are not in that record and are set on
    // the result.
    Json record = textControllerstoJson();
    record["veltraneRouteConstraint"] = m_tempRouteConstraint.toJson();
    VeltranePlatformRouteConstraint constraint(record);
    constraint.refreshPeriod = m_routeRefreshPeriod;
    constraint.startOnBoot = m_startOnBoot;
    return constraint;
}

bool ShroudPlatformProvider::protocolsTextReads() const
{
    // Only the protocol text can keep the fields from making a route.
    try {
        // The route is built only to see whether it throws, and is then dropped: a lone [ as
        // protocol text gives false, an empty text passes.
        editorRoute();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool ShroudPlatformProvider::saveBusy() const
{
    return m_busy.isBusy(kSaveOperation);
}

QCoro::Task<> ShroudPlatformProvider::saveEditor(qint64 key, ScreenContext screen, QString failureLog)
{
    const auto busy = m_busy.claim(kSaveOperation);
    if (!busy)
        co_return;
    const std::optional<VeltranePlatformRouteConstraint> before = listedRoute(key);
    // The number storeAtDaemon() will give this save: with 6 begun so far, 7. It holds because no
    // wait lies between here and the increment. A change that adds one would let another store
    // take the number and mislead the guard.
    const quint64 store = m_storesBegun + 1;
    // Also when the connection goes before the answer: whatever the daemon made of the save shows
    // when the list is read again after the reconnect.
    auto restore = qScopeGuard([this, key, before, store] {
        // For a new route `before` is empty, so a failed creation takes the entry out of the list
        // again.
        relistAfterFailedStore(key, store, before);
        resetRouteSettings();
    });
    try {
        co_await updateRouteConstraintTable(editorRoute(), key);
        // Dismissed once the daemon has accepted the save, so the new listing stays.
        // cancelEditor() also puts the refresh period and the start on boot back to Off and false,
        // which the guard's resetRouteSettings() does not touch.
        restore.dismiss();
        cancelEditor();
    } catch (const std::exception &error) {
        logger().error(failureLog + errorText(error));
        screen.showAlert(unknownError());
    }
}

std::optional<VeltranePlatformRouteConstraint> ShroudPlatformProvider::listedRoute(qint64 key) const
{
    // Returns a copy, so later changes of the list do not alter what a guard is to put back.
    const auto listed = m_platformRoutes.constFind(key);
    return listed == m_platformRoutes.cend() ? std::nullopt : std::optional(*listed);
}

void ShroudPlatformProvider::relistAfterFailedStore(
    qint64 key, quint64 store, std::optional<VeltranePlatformRouteConstraint> entry)
{
    // A later store lists what it stores. Should that one fail too, the route goes back to what this
    // one found, not to this one's listing, which the daemon never held.
    if (m_lastStoreOf.value(key) > store) {
        // Only the first listing is kept. Say stores 5, 6 and 7 list B, C and D over an original
        // A. When 5 fails, A is remembered; when 6 fails, its own B is ignored; when 7 fails, the
        // route goes back to A.
        if (!m_listingBeforeFailedStores.contains(key))
            m_listingBeforeFailedStores.insert(key, entry);
        return;
    }
    // A remembered listing takes precedence over the one this store found, which came from a store
    // that failed. Either may be empty, and the key is then removed.
    if (const auto found = m_listingBeforeFailedStores.constFind(key); found != m_listingBeforeFailedStores.cend())
        entry = *found;
    m_listingBeforeFailedStores.remove(key);
    if (entry)
        m_platformRoutes.insert(key, *entry);
    else
        m_platformRoutes.remove(key);
    emit changed();
}

QCoro::Task<> ShroudPlatformProvider::storeAtDaemon(
    qint64 key, std::optional<VeltranePlatformRouteConstraint> constraint)
{
    // Each store gets the next number, and the key remembers its latest. fetchRouteConstraints()
    // and relistAfterFailedStore() compare these numbers, so a store that went round this method
    // would be invisible to both.
    m_lastStoreOf.insert(key, ++m_storesBegun);
    // A count rather than a flag, since stores of the same key can overlap. The guard drops the
    // key at zero, whether the store succeeded or threw, so that contains() means a store is still
    // under way.
    ++m_storesUnderWay[key];
    const auto ended = qScopeGuard([this, key] {
        if (--m_storesUnderWay[key] == 0)
            m_storesUnderWay.remove(key);
    });
    // No constraint means delete. The command is chosen before the constraint is moved into the
    // call.
    const SetPlatformConstraintCommand command
        = constraint ? SetPlatformConstraintCommand::add : SetPlatformConstraintCommand::delete_;
    co_await RPCClient::instance().setPlatformRoute(command, std::move(constraint), key);
    // Reached only when the daemon took the store. What was remembered from earlier failures is
    // then out of date and must not be put back by a later one.
    m_listingBeforeFailedStores.remove(key);
}

QCoro::Task<> ShroudPlatformProvider::updateRouteConstraintTable(VeltranePlatformRouteConstraint constraint, qint64 key)
{
    // Listed before the daemon has answered, so the change shows at once. The caller is
    // responsible for undoing it if the store throws.
    m_platformRoutes.insert(key, constraint);
    emit changed();
    co_await saveRouteLocally(key, std::move(constraint));
}

QCoro::Task<> ShroudPlatformProvider::saveRouteLocally(qint64 key, VeltranePlatformRouteConstraint constraint)
{
    // This goes to the daemon and leaves the list as it is, so callers put the entry there
    // beforehand.
    co_await storeAtDaemon(key, std::move(constraint));
    emit changed();
}

void ShroudPlatformProvider::resetRouteSettings()
{
    clearMultiRouteTextControllers();
    m_selectedDataSource.clear();
    m_tempRouteConstraint = VeltraneRouteConstraint();
    emit changed();
}

void ShroudPlatformProvider::cancelEditor()
{
    m_routeRefreshPeriod = QStringLiteral("Off");
    m_startOnBoot = false;
    resetRouteSettings();
}

void ShroudPlatformProvider::clearMultiRouteTextControllers()
{
    m_filterNameText.clear();
    m_protocolsText.clear();
    m_dataSourceFilterText.clear();
    emit changed();
}

QCoro::Task<> ShroudPlatformProvider::deletePlatformRoute(qint64 key)
{
    const auto busy = m_busy.claim(deleteOperation(key));
    if (!busy)
        co_return;
    // Must be taken before the removal below, as it is what the guard lists again.
    const std::optional<VeltranePlatformRouteConstraint> before = listedRoute(key);
    m_platformRoutes.remove(key);
    emit changed();
    // Listed again when the daemon fails the delete or the connection goes before its answer.
    auto restore
        = qScopeGuard([this, key, before, store = m_storesBegun + 1] { relistAfterFailedStore(key, store, before); });
    // A failure is not caught here: the guard lists the route again and the exception goes on to
    // the caller.
    co_await storeAtDaemon(key, std::nullopt);
    restore.dismiss();
}

bool ShroudPlatformProvider::deleteBusy(qint64 key) const
{
    return m_busy.isBusy(deleteOperation(key));
}

bool ShroudPlatformProvider::connectBusy(qint64 key) const
{
    return m_busy.isBusy(connectOperation(key));
}

QCoro::Task<> ShroudPlatformProvider::connectOrDisconnect(ScreenContext screen, qint64 key, bool shouldCleanRoute)
{
    const auto busy = m_busy.claim(connectOperation(key));
    if (!busy)
        co_return;
    // Any status other than inactive leads to a disconnect, so a second press on a route that is
    // still starting stops it.
    if (getRouteStatusByKey(key) == UserRouteStatus::ROUTE_INACTIVE) {
        // The bulk action passes false, having cleared the inactive routes once before its walk.
        if (shouldCleanRoute)
            co_await RPCClient::instance().clearInactiveRoutes();
        co_await connectRoute(screen, key);
    } else {
        co_await disconnectRoute(screen, key);
    }
    // A second save of the entry, not waited for: the route record it holds may have moved on.
    if (const auto entry = m_platformRoutes.constFind(key); entry != m_platformRoutes.cend())
        startDetached(saveRouteLocally(key, *entry));
    emit changed();
}

QCoro::Task<> ShroudPlatformProvider::connectRoute(ScreenContext screen, qint64 key)
{
    GlobalProvider &global = GlobalProvider::instance();
    try {
        // The daemon is told first; when that fails, the mode held here does not change.
        co_await RPCClient::instance().saveApplicationMode(ApplicationMode::shroudPlatform);
        global.setApplicationMode(ApplicationMode::shroudPlatform);
        // The route may have been deleted during the wait. The check also keeps the subscript
        // below from inserting an empty entry under a missing key, which is why it is repeated
        // after the next waits.
        if (!m_platformRoutes.contains(key))
            throw GeneralError(QStringLiteral("No platform route under key %1").arg(key));
        if (m_platformRoutes[key].veltraneRouteConstraint.hasDuplicatedNodes()) {
            screen.showAlert(translate(u"error.error_you_have_duplicated_nodes"));
            emit changed();
            co_return;
        }
        emit changed();
        co_await RPCClient::instance().setConnectionSettings(VeltraneSDKConnSettings(m_autoReconnect, m_killSwitch));
        const auto stored = co_await getVeltranePlatformRouteConstraint();
        if (!m_platformRoutes.contains(key))
            throw GeneralError(QStringLiteral("No platform route under key %1").arg(key));
        // Only the node constraint is taken from the stored entry; the other fields stay as
        // listed. The start below sends the combined entry.
        if (stored.contains(key))
            m_platformRoutes[key].veltraneRouteConstraint = stored[key].veltraneRouteConstraint;
        const RouteStartResponse response
            = co_await RPCClient::instance().startPrivacyRouteFromConfig(m_platformRoutes.value(key));
        const qint64 routeId = response.routeId;
        global.setPlatformRouteStarted(routeId != -1);
        logger().debug(QStringLiteral("routeInfo = ") + mapText(response.toJson()));
        // A refused start: a record under -1 would never hear from the daemon and would show the
        // route as connecting for good.
        if (routeId == -1) {
            screen.showAlert(translate(u"error.the_route_could_not_be_started"));
            co_return;
        }
        // Recorded as pending under the new id before updateRouteDetails() writes that id into the
        // entry, as the entry's status is looked up by it.
        global.storeRoute(routeId, pendingRoute(routeId));
        emit global.changed();
        if (screen.isOpen())
            co_await updateRouteDetails(screen, routeId, key);
    } catch (const VeltraneSDKException &error) {
        screen.showAlert(errorMessage(error.message()));
        // Only an engine error unticks the route. A bulk walk under way notices the changed ticks
        // and stops before its next route.
        m_selectedRouteKeys.removeAll(key);
    } catch (const std::exception &error) {
        logger().error(errorText(error));
        screen.showAlert(unknownError());
    }
}

QCoro::Task<> ShroudPlatformProvider::updateRouteDetails(ScreenContext screen, qint64 routeId, qint64 key)
{
    try {
        // A route deleted while it was being started is not listed again.
        if (!m_platformRoutes.contains(key))
            co_return;
        VeltranePlatformRouteConstraint entry = m_platformRoutes.value(key);
        entry.route = pendingRoute(routeId);
        co_await updateRouteConstraintTable(std::move(entry), key);
    } catch (const std::exception &error) {
        logger().error(QStringLiteral("Exception on updating multiroute: ") + errorText(error));
        screen.showAlert(unknownError());
    }
}

QCoro::Task<> ShroudPlatformProvider::disconnectRoute(ScreenContext screen, qint64 key)
{
    GlobalProvider &global = GlobalProvider::instance();
    try {
        co_await RPCClient::instance().stopRoutes(getRouteId(key).value_or(-1));
        if (m_platformRoutes.contains(key)) {
            // Cleared only after the stop has succeeded. When it fails, the entry keeps its route
            // id, so the status can still be looked up and the stop tried again.
            m_platformRoutes[key].route.reset();
            co_await saveRouteLocally(key, m_platformRoutes.value(key));
        }
        // Other platform routes may still be running, so the flag falls only when the route table
        // reports none active.
        if (!global.routeTable().isanyShroudPlatformRouteActive())
            global.setPlatformRouteStarted(false);
    } catch (const std::exception &error) {
        logger().error(errorText(error));
        screen.showAlert(unknownError());
    }
}

QCoro::Task<> ShroudPlatformProvider::restartRoute(qint64 key)
{
    if (const std::optional<qint64> routeId = getRouteId(key))
        co_await RPCClient::instance().restartRoute(*routeId);
}

bool ShroudPlatformProvider::canSelectCheckbox(qint64 key) const
{
    // The first tick sets the status the others must share, so getButtonMessage() can judge a
    // partial selection by its first route alone.
    return m_selectedRouteKeys.isEmpty()
        || getRouteStatusByKey(key) == getRouteStatusByKey(m_selectedRouteKeys.first());
}

void ShroudPlatformProvider::setRouteTicked(qint64 key, bool ticked)
{
    // Each key is held once, in the order ticked. Whether it may be ticked is not checked here;
    // canSelectCheckbox() answers that.
    if (!ticked)
        m_selectedRouteKeys.removeAll(key);
    else if (!m_selectedRouteKeys.contains(key))
        m_selectedRouteKeys.append(key);
}

void ShroudPlatformProvider::clearcheckBox()
{
    m_selectedRouteKeys.clear();
    m_selectAllTicked = false;
    emit changed();
}

void ShroudPlatformProvider::setSelectAllTicked(bool ticked)
{
    if (!ticked) {
        clearcheckBox();
        return;
    }
    m_selectAllTicked = true;
    getselectedRouteIndicesForConnectDisconnect();
    emit changed();
}

void ShroudPlatformProvider::getselectedRouteIndicesForConnectDisconnect()
{
    // With routes 1, 2 and 3 all inactive, all three are ticked, ready to connect. With only 2
    // active, just 2 is ticked, so the selection never mixes active routes with inactive ones.
    const bool allInactive = areAllRoutesInactive();
    const RouteTable &table = GlobalProvider::instance().routeTable();
    m_selectedRouteKeys.clear();
    for (auto key = m_platformRoutes.keyBegin(); key != m_platformRoutes.keyEnd(); ++key) {
        const std::optional<qint64> routeId = getRouteId(*key);
        if (allInactive || (routeId && table.value(*routeId)))
            m_selectedRouteKeys.append(*key);
    }
}

MultirouteSelectionStatus ShroudPlatformProvider::getButtonMessage() const
{
    const qsizetype ticked = m_selectedRouteKeys.size();
    const qsizetype all = m_platformRoutes.size();
    if (ticked == all && GlobalProvider::instance().routeTable().areAllRoutesActive())
        return MultirouteSelectionStatus::disconnectAll;
    // With three routes, ticking two is judged by the first of them. Ticking none, or all three
    // while not all are active, falls through to connectAll.
    if (ticked != all && ticked > 0) {
        return getRouteStatusByKey(m_selectedRouteKeys.first()) == UserRouteStatus::ROUTE_INACTIVE
            ? MultirouteSelectionStatus::connectSelected
            : MultirouteSelectionStatus::disconnectSelected;
    }
    return MultirouteSelectionStatus::connectAll;
}

bool ShroudPlatformProvider::bulkBusy() const
{
    return m_busy.isBusy(kBulkOperation);
}

void ShroudPlatformProvider::setBulkStep(std::chrono::milliseconds step)
{
    // Shorter steps are raised to the minimum: 20 ms becomes 100 ms, while 250 ms is kept.
    m_bulkStep = std::max(step, kShortestBulkStep);
}

QCoro::Task<> ShroudPlatformProvider::connectOrDisconnectMutlipleRoutes(ScreenContext screen)
{
    const auto busy = m_busy.claim(kBulkOperation);
    if (!busy)
        co_return;
    // reset() raises the epoch, so a walk that wakes from its pause afterwards finds a different
    // value and ends without touching the cleared state.
    const quint64 epoch = m_epoch;
    try {
        co_await RPCClient::instance().clearInactiveRoutes();
        if (!m_selectedRouteKeys.isEmpty()
            && getRouteStatusByKey(m_selectedRouteKeys.first()) != UserRouteStatus::ROUTE_INACTIVE)
            co_await cleanHiddenRoutes();
        // The walk follows the live ticks: once they change under it (a start that failed unticks its
        // route), the rest is not handled.
        const QList<qint64> walked = m_selectedRouteKeys;
        for (const qint64 key : walked) {
            // Say 1, 2 and 3 are ticked and the start of 1 fails during the pause: the ticks are
            // now 2 and 3, so the walk throws before 2 and the user sees the unknown error.
            if (m_selectedRouteKeys != walked)
                throw std::runtime_error("The ticked routes changed during the bulk action");
            // Not waited for, so the routes overlap and the pause only spaces their starts. Each
            // route still takes its own connect claim, and one already busy is passed over.
            startDetached(connectOrDisconnect(screen, key, false));
            co_await QCoro::sleepFor(m_bulkStep);
            if (epoch != m_epoch)
                co_return;
            emit changed();
        }
    } catch (const VeltraneSDKException &error) {
        screen.showAlert(errorMessage(error.message()));
    } catch (const std::exception &error) {
        logger().error(errorText(error));
        screen.showAlert(unknownError());
    }
}

QCoro::Task<> ShroudPlatformProvider::cleanHiddenRoutes()
{
    // Runs only when every listed route is ticked; with a partial selection nothing beyond the
    // ticked routes is stopped.
    if (m_selectedRouteKeys.size() != m_platformRoutes.size())
        co_return;
    QSet<qint64> own;
    for (const VeltranePlatformRouteConstraint &entry : std::as_const(m_platformRoutes)) {
        if (entry.route)
            own.insert(entry.route->id);
    }
    // Collected before the first stop, because the route table may change during the waits and
    // must not be iterated across them. With entries holding 7 and 9 and a table of 7, 9 and 12,
    // only 12 is stopped.
    QList<qint64> hidden;
    for (const auto &[routeId, route] : GlobalProvider::instance().routeTable()) {
        if (!own.contains(routeId))
            hidden.append(routeId);
    }
    for (const qint64 routeId : hidden) {
        logger().log(LogLevel::warning, QStringLiteral("Stop hidden route with id %1").arg(routeId));
        // A stop that throws ends the whole bulk action before any ticked route is handled.
        co_await RPCClient::instance().stopRoute(routeId);
    }
}

void ShroudPlatformProvider::setAutoRetry(bool value)
{
    m_autoReconnect = value;
    // Turning auto reconnect off takes the kill switch with it, in memory and in the preferences
    // alike. Both values reach the daemon when connectRoute() next sends them.
    if (!value) {
        m_killSwitch = false;
        VeltranePreferences::setKillSwitch(false);
    }
    VeltranePreferences::setAutoReconnect(value);
    emit changed();
}

void ShroudPlatformProvider::setKillSwitch(bool value)
{
    m_killSwitch = value;
    VeltranePreferences::setKillSwitch(value);
    emit changed();
}

void ShroudPlatformProvider::reset()
{
    // Ends a bulk walk at its next check. The routes and ticks are left alone here;
    // clearShroudPlatform() drops those too.
    ++m_epoch;
    m_busy.clear();
    m_selectedDataSource.clear();
    m_filterNameText.clear();
    m_protocolsText.clear();
    m_dataSourceFilterText.clear();
    m_tempRouteConstraint = VeltraneRouteConstraint();
}

void ShroudPlatformProvider::clearShroudPlatform()
{
    reset();
    // With the list empty, a status event whose read is still under way finds its key gone and
    // adds nothing back.
    m_platformRoutes.clear();
    m_routesRead = true;
    m_selectedRouteKeys.clear();
    m_selectAllTicked = false;
    emit changed();
}
