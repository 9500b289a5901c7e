#pragma once

#include "app/providers/busy_operations.h"
#include "app/providers/node_lists.h"
#include "app/providers/screen_context.h"
#include "models/node_model.h"
#include "models/route_constraint_model.h"
#include "shared/common.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The personal route of this device through five chosen or automatic hops: the user's node choice,
// the connection options and the screen's flags. The route's status is never kept here; it is read
// from the global route table, and the node lists from NodeLists.
//
// The node choice exists twice: the working copy `routeConstraint`, and a stored copy in the
// preferences that gathers every choice made while the personal route page is open. The stored copy
// wins wherever a choice is shown or a route is started.
class UmbralAccessProvider : public QObject {
    Q_OBJECT
public:
    static UmbralAccessProvider &instance();

    // The node lists have been loaded since the page last opened.
    bool dataReady() const { return m_dataReady; }
    bool autoReconnect() const { return m_autoReconnect; }
    // Never on while auto reconnect is off.
    bool killSwitch() const { return m_killSwitch; }
    // The node customization panel is open.
    bool showCustomNodes() const { return m_showCustomNodes; }
    // The show/hide map button may be offered; not while the window is maximised.
    bool canToggleMap() const { return m_canToggleMap; }
    const VeltraneRouteConstraint &routeConstraint() const { return m_routeConstraint; }
    // Replaces the working copy without notifying.
    void setRouteConstraint(const VeltraneRouteConstraint &constraint) { m_routeConstraint = constraint; }
    // The shared node lists (see NodeLists), which this page loads and shows.
    const QList<VeltraneNode> &allNodes() const { return NodeLists::instance().allNodes(); }

    // The status of the privacy route in the global route table; inactive when there is none.
    UserRouteStatus status() const;

    // Loads the shared node lists; when one fails, nothing changes and its error is thrown.
    QCoro::Task<> fetchData();
    // The screen's load (see ScreenLoads): fetchData, retried while the platform reports an error.
    // Any other failure is logged and kept as loadError() until a later load succeeds. Returns at
    // once when a load of the screen is in flight already.
    QCoro::Task<> load();
    // Why the last load failed, for the screen to show instead of its panel; none once one succeeds.
    const std::optional<QString> &loadError() const { return m_loadError; }

    // Starts the personal route when it is inactive; otherwise stops every route, which also cancels
    // a start or a reconnection. Busy from the call until it ends (connectBusy()); a call meanwhile
    // is ignored. Failures are shown on `screen`. A start the daemon refuses records no route.
    QCoro::Task<> connectOrDisconnect(ScreenContext screen);
    // connectOrDisconnect is under way.
    bool connectBusy() const;

    // Puts `constraint` into `role`'s hop of the working copy, stores the choice, and notifies.
    void setNodeConstraint(NodeRole role, const VeltraneNodeConstraint &constraint);
    // Brings the working copy level with the stored one, with `constraint` in `role`'s hop, and
    // stores the result.
    QCoro::Task<> saveSelectedItem(NodeRole role, VeltraneNodeConstraint constraint);
    static VeltraneNodeConstraint mergeNode(const VeltraneNodeConstraint &stored, const VeltraneNodeConstraint &chosen);
    // The stored node choice, none when nothing is stored. Throws DecodingError or RecordDecodingError
    // when the stored text is not a route constraint.
    std::optional<VeltraneRouteConstraint> getVeltraneRouteConstraint() const;
    // `role`'s hop of the stored choice, none when nothing is stored; throws as above.
    std::optional<VeltraneNodeConstraint> getDetailsFromVeltranePrefSync(NodeRole role) const;
    // The stored choice, when there is one, becomes the working copy; returns it.
    std::optional<VeltraneRouteConstraint> updateRouteConstraint();
    void clearVeltranePrefForRoutes();
    // The choice shown for `role`: the stored hop when a choice is stored, else the working copy's.
    // An unreadable stored choice is logged and the working copy shown.
    VeltraneNodeConstraint displayedNodeConstraint(NodeRole role) const;

    // Entering or leaving the page: the options reloaded from the preferences, the stored choice
    // removed, the panel closed and the lists marked unloaded; notifies. Done on every navigation to
    // the page, which this object follows itself.
    void clearReadyState();
    // Restores the initial values without notifying; forgets what is busy.
    void reset();
    // reset, and notifies.
    void clearUmbralAccess();
    void toggleCustomNodes();
    void setCanToggleMap(bool allowed);
    // Turning auto retry off turns the kill switch off too; both are stored.
    void setAutoRetry(bool enabled);
    void setKillSwitch(bool enabled);

    QList<VeltraneNode> getNodePool(NodeRole role) const { return NodeLists::instance().nodePool(role); }
    QStringList getCountryPool(NodeRole role) const { return NodeLists::instance().countryPool(role); }
    QStringList getContinentPool(NodeRole role) const { return NodeLists::instance().continentPool(role); }
    VeltraneNode getNodeByIP(const QString &address) const { return NodeLists::instance().nodeByAddress(address); }
    // The address the running personal route uses for `role`; none without a live privacy route, or
    // when the privacy route was started by the platform routes.
    std::optional<QString> getConnectedNodeIP(NodeRole role) const;
    // The hop a node is chosen for or used as; the first role found wins.
    std::optional<NodeRole> getNodeRole(const VeltraneNode &node) const;
    // getNodeRole for every address that has a role, worked out once.
    QHash<QString, NodeRole> nodeRoles() const;

signals:
    void changed();

private:
    UmbralAccessProvider();
    QCoro::Task<> startPersonalRoute(const ScreenContext &screen);

    bool m_dataReady = false;
    bool m_autoReconnect = false;
    bool m_killSwitch = false;
    bool m_showCustomNodes = false;
    bool m_canToggleMap = true;
    VeltraneRouteConstraint m_routeConstraint;
    std::optional<QString> m_loadError;
    BusyOperations m_busy;
};
