/*
 * Compares a snapshot of the daemon with the client's process-wide state objects and returns one
 * line of text for each rule found broken. The daemon's own rules come first and read no client
 * state; then come the route table and the busy flags, and last the screens, which are judged only
 * while a user is logged in. Status comparisons meet in one place, which takes the status shown
 * and the list of statuses that would be right. A broken rule doesn't stop the run, so one call
 * can report several. An empty result means that the judged rules hold.
 */
#include "sequence_invariants.h"

#include "app/providers/app_router_provider.h"
#include "app/providers/auth_provider.h"
#include "app/providers/global_provider.h"
#include "app/providers/screen_loads.h"
#include "app/providers/service_settings.h"
#include "app/providers/shroud_platform_provider.h"
#include "app/providers/umbral_access_provider.h"
#include "app/providers/umbral_service_provider.h"

#include <algorithm>

namespace {

std::string name(UserRouteStatus status)
{
    return std::string(toString(status));
}

// Joins with " or " between entries and none at the ends, so two statuses a and b read "a or b" in
// the failure line.
std::string names(const std::vector<UserRouteStatus> &statuses)
{
    std::string text;
    for (UserRouteStatus status : statuses)
        text += (text.empty() ? "" : " or ") + name(status);
    return text;
}

// Defined by exclusion: a status added to the enum later counts as pending until it is named here.
bool isPending(UserRouteStatus status)
{
    return status != UserRouteStatus::ROUTE_ACTIVE && status != UserRouteStatus::ROUTE_INACTIVE;
}

// The statuses a screen may show for the daemon's live routes `live`: any of theirs, or inactive
// when there is none.
std::vector<UserRouteStatus> statusesOf(const std::vector<VeltraneRoute> &live)
{
    std::vector<UserRouteStatus> statuses;
    for (const VeltraneRoute &route : live)
        statuses.push_back(route.status);
    if (statuses.empty())
        statuses.push_back(UserRouteStatus::ROUTE_INACTIVE);
    return statuses;
}

bool among(UserRouteStatus status, const std::vector<UserRouteStatus> &statuses)
{
    return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

// Serves one run: the findings are moved out at the end, and the snapshot and ledger are held by
// reference, so both must outlive it.
class Checker {
public:
    Checker(const DaemonTruth &truth, const UserLedger &ledger)
        : m_truth(truth)
        , m_ledger(ledger)
    {
    }

    std::vector<std::string> run(Judged judged)
    {
        personalRoutes();
        cancelled();
        // The move is needed because m_broken is a member, which a plain return would copy.
        if (judged == Judged::daemonOnly)
            return std::move(m_broken);
        routeTable();
        nothingUnderWay();
        // With nobody logged in these three screens have nothing to be held to, while the route
        // table and busy flags are judged regardless.
        if (AuthProvider::instance().status() == AuthStatus::loggedIn) {
            umbralAccess();
            shroudPlatform();
            umbralServices();
        }
        return std::move(m_broken);
    }

private:
    void fail(std::string line) { m_broken.push_back(std::move(line)); }

    // A shown status against what the daemon holds; pending statuses get their own rule.
    void compare(const std::string &what, UserRouteStatus shown, const std::vector<UserRouteStatus> &held)
    {
        // A pending status passes too, as long as the daemon holds the same one.
        if (among(shown, held))
            return;
        // The prefix follows the shown status alone: a screen still pending over an active route
        // is "pending longer", while one showing inactive over a pending route "differs".
        fail((isPending(shown) ? "pending longer than the daemon: " : "status differs from the daemon: ") + what
            + " shows " + name(shown) + ", the daemon holds " + names(held));
    }

    void personalRoutes()
    {
        const std::vector<VeltraneRoute> live = m_truth.live("personal");
        if (live.size() > 1)
            fail("two personal routes: the daemon runs " + std::to_string(live.size()));
    }

    // Every route the client holds as up is up at the daemon with that status, and the other way round.
    void routeTable()
    {
        const RouteTable &table = GlobalProvider::instance().routeTable();
        // This pass takes what the client holds as up, the next one what the daemon holds as up
        // and the client doesn't. Both up with different statuses fails here only, so a mismatch
        // is reported once.
        for (const auto &[routeId, route] : table) {
            if (route.status != UserRouteStatus::ROUTE_INACTIVE)
                compare("route " + std::to_string(routeId), route.status, {m_truth.status(routeId)});
        }
        for (const DaemonTruth::Route &held : m_truth.routes) {
            // A route missing from the client's table counts as inactive, the same as an entry
            // that says so.
            const auto shown = table.value(held.route.id);
            const UserRouteStatus status = shown ? shown->status : UserRouteStatus::ROUTE_INACTIVE;
            if (held.route.status != UserRouteStatus::ROUTE_INACTIVE && status == UserRouteStatus::ROUTE_INACTIVE)
                compare(held.origin + " route " + std::to_string(held.route.id), status, {held.route.status});
        }
    }

    // Every operation has ended at a quiet point: none still shows busy, and no screen still loads.
    void nothingUnderWay()
    {
        const auto &platform = ShroudPlatformProvider::instance();
        const auto &services = UmbralServiceProvider::instance();
        // Gathered first and reported together below, so that the busy flags share one wording.
        std::vector<std::string> busy;
        if (UmbralAccessProvider::instance().connectBusy())
            busy.push_back("Umbral Access connect");
        if (platform.saveBusy())
            busy.push_back("platform route save");
        if (platform.bulkBusy())
            busy.push_back("platform bulk button");
        for (const qint64 key : platform.platformRoutes().keys()) {
            if (platform.connectBusy(key))
                busy.push_back("platform route " + std::to_string(key) + " connect");
            if (platform.deleteBusy(key))
                busy.push_back("platform route " + std::to_string(key) + " delete");
        }
        for (const VeltraneTenantAccess &service : services.services()) {
            if (services.connectBusy(service.id))
                busy.push_back("service " + service.nickname.toStdString() + " connect");
        }
        if (ServiceSettings::instance().saveBusy())
            busy.push_back("settings save");
        for (const std::string &what : busy)
            fail("busy with nothing under way: " + what);
        // The message gives the screen as its number in the AppRoute enum.
        for (AppRoute screen : {AppRoute::umbralAccess, AppRoute::shroudPlatform, AppRoute::umbralServices}) {
            if (ScreenLoads::instance().loadsInFlight(screen) > 0)
                fail("a load still in flight with nothing under way: screen " + std::to_string(int(screen)));
        }
    }

    // This screen may show the status of a personal or a platform route. The two lists are merged
    // before statusesOf() adds its fallback, so inactive is accepted for want of routes only when
    // both are empty: one active platform route and no personal one leaves active as the sole
    // right answer.
    void umbralAccess()
    {
        std::vector<VeltraneRoute> live = m_truth.live("personal");
        const std::vector<VeltraneRoute> platform = m_truth.live("platform");
        live.insert(live.end(), platform.begin(), platform.end());
        compare("Umbral Access", UmbralAccessProvider::instance().status(), statusesOf(live));
    }

    void shroudPlatform()
    {
        const auto &platform = ShroudPlatformProvider::instance();
        for (auto entry = platform.platformRoutes().cbegin(); entry != platform.platformRoutes().cend(); ++entry) {
            // A platform route that was never given a route id has nothing to look up at the
            // daemon, so it must show inactive.
            const std::optional<qint64> routeId = platform.getRouteId(entry.key());
            compare("platform route " + std::to_string(entry.key()), platform.getRouteStatusByKey(entry.key()),
                {routeId ? m_truth.status(*routeId) : UserRouteStatus::ROUTE_INACTIVE});
        }
        // A reload that failed keeps the routes shown, which the daemon may have changed meanwhile.
        if (AppRouterProvider::instance().currentRoute() == AppRoute::shroudPlatform && platform.routesRead()
            && platform.platformRoutes().keys() != m_truth.platformRoutes.keys())
            fail("the platform routes listed differ from those the daemon stores");
    }

    void umbralServices()
    {
        // Keyed by service id, and kept in a local because the iterators taken in the loop point
        // into it.
        const QMap<QString, VeltraneRoute> shown = GlobalProvider::instance().routeTable().getServiceRoutes();
        for (const VeltraneTenantAccess &service : UmbralServiceProvider::instance().services()) {
            // Collected afresh for each service. If the daemon runs two routes for one service,
            // the status of either is accepted.
            std::vector<VeltraneRoute> live;
            for (const VeltraneRoute &route : m_truth.live("service")) {
                if (route.service && route.service->id == service.id)
                    live.push_back(route);
            }
            // A service without an entry is judged as showing inactive, which fails if the daemon
            // has a live route for it.
            const auto route = shown.constFind(service.id);
            compare("service " + service.nickname.toStdString(),
                route == shown.cend() ? UserRouteStatus::ROUTE_INACTIVE : route->status, statusesOf(live));
        }
    }

    // Nothing typed into a cancelled editor is stored, and no port the user did not confirm is set.
    void cancelled()
    {
        // Both texts a user can type are looked up, the optional name and the filter, so a route
        // that stored two cancelled texts gives two lines.
        for (const VeltranePlatformRouteConstraint &stored : m_truth.platformRoutes) {
            for (const QString &text : {stored.filterName.value_or(QString()), stored.dataSourceFilter}) {
                if (m_ledger.cancelledNames.contains(text))
                    fail("a cancelled edit reached the daemon: " + text.toStdString());
            }
        }
        // The port is optional and the ledger stores it as such: an unset port, printed as
        // "automatic", must have been confirmed like any number. The ledger therefore has to hold
        // the daemon's first port before the first check.
        if (!m_ledger.confirmedPorts.contains(m_truth.config.sdkNodePort))
            fail("the daemon's port "
                + (m_truth.config.sdkNodePort ? std::to_string(*m_truth.config.sdkNodePort) : "automatic")
                + " was never confirmed");
    }

    const DaemonTruth &m_truth;
    const UserLedger &m_ledger;
    std::vector<std::string> m_broken;
};

} // namespace

std::vector<std::string> brokenInvariants(const DaemonTruth &truth, const UserLedger &ledger, Judged judged)
{
    // The temporary lives until the end of this statement, by which time its findings have been
    // moved into the result.
    return Checker(truth, ledger).run(judged);
}
