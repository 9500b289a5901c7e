/*
 * Keeps the node choice and connection options of the personal route, and starts or stops that
 * route through the daemon. The choice lives twice: in m_routeConstraint, the working copy, and as
 * JSON in the preferences, which wins wherever both are consulted. Entering the screen drops the
 * stored choice and rereads the options; load() then fetches the node lists and marks the data
 * ready. The route's status is not held here but read from the global route table, whose changes
 * are passed on as this object's own.
 */
#include "app/providers/umbral_access_provider.h"

#include "app/providers/app_router_provider.h"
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

#include <array>

using Json = nlohmann::ordered_json;

namespace {

// The one key under which connecting and disconnecting are claimed, so either keeps the other out.
const QString kConnectOperation = QStringLiteral("connect");

} // namespace

UmbralAccessProvider::UmbralAccessProvider()
    : m_busy([this] { emit changed(); })
{
    reset();
    // The route's status and the roles of the nodes are read from the global state.
    QObject::connect(&GlobalProvider::instance(), &GlobalProvider::changed, this, &UmbralAccessProvider::changed);
    QObject::connect(&NodeLists::instance(), &NodeLists::changed, this, &UmbralAccessProvider::changed);
    // The router notifies only when the screen shown really changes, so this is an entry.
    QObject::connect(&AppRouterProvider::instance(), &AppRouterProvider::changed, this, [this] {
        // Each entry starts afresh: the stored node choice is removed and the data counts as not
        // ready until the next load.
        if (AppRouterProvider::instance().currentRoute() == AppRoute::umbralAccess)
            clearReadyState();
    });
}

UmbralAccessProvider &UmbralAccessProvider::instance()
{
    return ProcessScope::current().object<UmbralAccessProvider>([] { return new UmbralAccessProvider; });
}

UserRouteStatus UmbralAccessProvider::status() const
{
    // No privacy route in the table counts as inactive, so callers need no separate case for it.
    const auto route = GlobalProvider::instance().routeTable().getPrivacyRoute();
    return route ? route->status : UserRouteStatus::ROUTE_INACTIVE;
}

QCoro::Task<> UmbralAccessProvider::fetchData()
{
    co_await NodeLists::instance().fetch();
    // With no route running, the working choice goes back to its defaults. A running or pending
    // route keeps the choice it was started with on display.
    if (status() == UserRouteStatus::ROUTE_INACTIVE)
        m_routeConstraint = VeltraneRouteConstraint();
    // Reached once the lists are in; a fetch that throws leaves the flag as it was.
    m_dataReady = true;
    m_loadError.reset();
    emit changed();
}

QCoro::Task<> UmbralAccessProvider::load()
{
    co_await ScreenLoads::instance().load(
        AppRoute::umbralAccess, [this] { return fetchData(); },
        [this](const std::exception &error) {
            logger().error(QStringLiteral("Cannot load the node lists"), error);
            // The same text in every language.
            m_loadError = QStringLiteral("Application encountered an unknown error.");
            emit changed();
        });
}

QCoro::Task<> UmbralAccessProvider::connectOrDisconnect(ScreenContext screen)
{
    // The claim is held by this coroutine's frame, across its waits. A second call made meanwhile
    // gets none and returns.
    const auto busy = m_busy.claim(kConnectOperation);
    if (!busy)
        co_return;
    try {
        // Every status other than inactive leads to a stop, so pressing again during PENDING_START
        // cancels the start.
        if (status() == UserRouteStatus::ROUTE_INACTIVE) {
            co_await startPersonalRoute(screen);
        } else {
            emit changed();
            // Stops all routes, not just the personal one.
            co_await RPCClient::instance().stopAllRoutes();
        }
    } catch (const std::exception &error) {
        screen.showFailure(error, QStringLiteral("Cannot connect or disconnect the personal route"));
    }
    emit changed();
}

bool UmbralAccessProvider::connectBusy() const
{
    return m_busy.isBusy(kConnectOperation);
}

QCoro::Task<> UmbralAccessProvider::startPersonalRoute(const ScreenContext &screen)
{
    auto &global = GlobalProvider::instance();
    auto &rpc = RPCClient::instance();
    // The daemon is told first: if this call throws, the local mode stays as it was and no route
    // is started.
    co_await rpc.saveApplicationMode(ApplicationMode::umbralAccess);
    global.setApplicationMode(ApplicationMode::umbralAccess);
    emit changed();
    // Sent before the start, so that the settings are in place when the daemon gets the route
    // request.
    co_await rpc.setConnectionSettings(VeltraneSDKConnSettings(m_autoReconnect, m_killSwitch));
    // Takes the stored choice when there is one; otherwise the working copy is what gets checked
    // and sent.
    updateRouteConstraint();
    // Checked on the very choice that is sent: the working copy alone may have been emptied by a
    // reload while the stored choice still pins two hops to one node.
    if (m_routeConstraint.hasDuplicatedNodes()) {
        screen.showAlert(translate(u"error.error_you_have_duplicated_nodes"));
        co_return;
    }
    const RouteStartResponse response = co_await rpc.startPrivacyRoute(m_routeConstraint);
    logger().debug(QStringLiteral("routeInfo = ") + mapText(response.toJson()));
    // No route was started: a record under -1 would never hear from the daemon.
    if (response.routeId == -1) {
        screen.showAlert(translate(u"error.the_route_could_not_be_started"));
        co_return;
    }
    VeltraneRoute route;
    route.id = response.routeId;
    // A provisional record, so that status() reports a pending route at once instead of an
    // inactive one, and the next press stops it.
    route.status = UserRouteStatus::PENDING_START;
    route.mode = VeltraneMode::privacy;
    global.storeRoute(response.routeId, route);
    // The constructor's connection passes this on as our own changed().
    emit global.changed();
}

void UmbralAccessProvider::setNodeConstraint(NodeRole role, const VeltraneNodeConstraint &constraint)
{
    m_routeConstraint.slot(role) = constraint;
    // The task has no wait inside and QCoro tasks start at once, so the choice is already saved
    // when changed() goes out and displayedNodeConstraint reads the new one.
    startDetached(saveSelectedItem(role, constraint));
    emit changed();
}

QCoro::Task<> UmbralAccessProvider::saveSelectedItem(NodeRole role, VeltraneNodeConstraint constraint)
{
    // The stored choice is the base, and one slot of it is replaced. With A stored for master and
    // B for slave, choosing C for slave saves A and C. With nothing stored, the working copy is
    // saved, which setNodeConstraint has already updated.
    if (const auto stored = getVeltraneRouteConstraint()) {
        m_routeConstraint = *stored;
        m_routeConstraint.slot(role) = mergeNode(stored->slot(role), constraint);
    }
    VeltranePreferences::setRouteConstraint(QString::fromStdString(m_routeConstraint.toJson().dump()));
    co_return;
}

VeltraneNodeConstraint UmbralAccessProvider::mergeNode(
    const VeltraneNodeConstraint &, const VeltraneNodeConstraint &chosen)
{
    // The new choice replaces the slot whole; no field of the stored one is carried over.
    return chosen;
}

std::optional<VeltraneRouteConstraint> UmbralAccessProvider::getVeltraneRouteConstraint() const
{
    const std::optional<QString> text = VeltranePreferences::getRouteConstraint();
    if (!text)
        return std::nullopt;
    // Parsing without exceptions gives a discarded value for malformed text, and that is not an
    // object either. Broken text and valid JSON such as [1] therefore end in the same
    // DecodingError.
    const Json json = Json::parse(text->toStdString(), nullptr, false);
    if (!json.is_object())
        throw DecodingError(QStringLiteral("The stored route constraint is not a JSON object"));
    return VeltraneRouteConstraint(json);
}

std::optional<VeltraneNodeConstraint> UmbralAccessProvider::getDetailsFromVeltranePrefSync(NodeRole role) const
{
    const auto stored = getVeltraneRouteConstraint();
    return stored ? std::optional(stored->slot(role)) : std::nullopt;
}

std::optional<VeltraneRouteConstraint> UmbralAccessProvider::updateRouteConstraint()
{
    // A DecodingError passes through before the working copy is touched; during a start it reaches
    // connectOrDisconnect, which shows it.
    const auto stored = getVeltraneRouteConstraint();
    if (stored)
        m_routeConstraint = *stored;
    return stored;
}

void UmbralAccessProvider::clearVeltranePrefForRoutes()
{
    VeltranePreferences::removeRouteConstraint();
}

// Serves display, so an unreadable stored choice is logged and the working copy is used instead of
// throwing.
VeltraneNodeConstraint UmbralAccessProvider::displayedNodeConstraint(NodeRole role) const
{
    try {
        if (const auto stored = getDetailsFromVeltranePrefSync(role))
            return *stored;
    } catch (const std::exception &error) {
        logger().error(QStringLiteral("Cannot read the stored node choice"), error);
    }
    return m_routeConstraint.slot(role);
}

void UmbralAccessProvider::clearReadyState()
{
    m_autoReconnect = VeltranePreferences::getAutoReconnect();
    m_killSwitch = VeltranePreferences::getKillSwitch();
    // Without this the choice from an earlier visit would win over the working copy in
    // displayedNodeConstraint.
    clearVeltranePrefForRoutes();
    m_showCustomNodes = false;
    m_dataReady = false;
    emit changed();
}

// Does not notify, which lets the constructor use it; clearUmbralAccess adds the signal. The
// connection options and the map permission are kept.
void UmbralAccessProvider::reset()
{
    m_busy.clear();
    m_loadError.reset();
    m_dataReady = false;
    m_showCustomNodes = false;
    m_routeConstraint = VeltraneRouteConstraint();
}

void UmbralAccessProvider::clearUmbralAccess()
{
    reset();
    emit changed();
}

void UmbralAccessProvider::toggleCustomNodes()
{
    m_showCustomNodes = !m_showCustomNodes;
    emit changed();
}

void UmbralAccessProvider::setCanToggleMap(bool allowed)
{
    m_canToggleMap = allowed;
    emit changed();
}

void UmbralAccessProvider::setAutoRetry(bool enabled)
{
    m_autoReconnect = enabled;
    // The kill switch does not stay on without reconnecting. With both on, turning this off turns
    // both off, and turning it on again leaves the kill switch off.
    if (!enabled) {
        m_killSwitch = false;
        VeltranePreferences::setKillSwitch(false);
    }
    VeltranePreferences::setAutoReconnect(enabled);
    emit changed();
}

void UmbralAccessProvider::setKillSwitch(bool enabled)
{
    m_killSwitch = enabled;
    VeltranePreferences::setKillSwitch(enabled);
    emit changed();
}

std::optional<QString> UmbralAccessProvider::getConnectedNodeIP(NodeRole role) const
{
    const auto &global = GlobalProvider::instance();
    const auto route = global.routeTable().getLivePrivacyRoute();
    // While a platform route is started, no address is reported for the personal route's hops.
    if (!route || global.platformRouteStarted())
        return std::nullopt;
    return route->address(role);
}

std::optional<NodeRole> UmbralAccessProvider::getNodeRole(const VeltraneNode &node) const
{
    // The table is built anew on each call, which reads the stored choice for every role. For many
    // nodes, take nodeRoles() once and look them up in it.
    const QHash<QString, NodeRole> roles = nodeRoles();
    const auto found = roles.constFind(node.address);
    return found == roles.cend() ? std::nullopt : std::optional(*found);
}

QHash<QString, NodeRole> UmbralAccessProvider::nodeRoles() const
{
    // The Master's slot comes before the Slave's here, unlike the route order of the hops.
    static constexpr std::array<NodeRole, 5> kLookupOrder {
        NodeRole::pu1, NodeRole::pu2, NodeRole::master, NodeRole::slave, NodeRole::holo};
    const auto route = GlobalProvider::instance().routeTable().getLivePrivacyRoute();
    QHash<QString, NodeRole> roles;
    // The first role to claim an address keeps it, so the order of the calls below decides ties.
    const auto claim = [&roles](const std::optional<QString> &address, NodeRole role) {
        if (address && !roles.contains(*address))
            roles.insert(*address, role);
    };
    for (NodeRole role : kLookupOrder) {
        // The chosen address goes before the live one of the same role. If pu1 was chosen as A but
        // runs on B, both map to pu1; a later role that also names B does not take it over.
        claim(displayedNodeConstraint(role).ip, role);
        if (route)
            claim(route->address(role), role);
    }
    return roles;
}
