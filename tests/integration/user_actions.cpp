/*
 * Turns a user's actions into calls on the application's providers, guarded by the conditions
 * under which a screen would offer them. Actions on a mode screen go through show(), which
 * navigates there and waits for the first load; the refresh tick, the settings and signing in or
 * out only check the present state. Input is written to the provider or captured by value first,
 * and the operation is then handed to the sequence system's launch. An action whose conditions are
 * not met returns without a report, so a caller can issue actions in any order.
 */
#include "user_actions.h"

#include "app/application.h"
#include "app/providers/app_router_provider.h"
#include "app/providers/auth_provider.h"
#include "app/providers/service_settings.h"
#include "app/providers/shroud_platform_provider.h"
#include "app/providers/umbral_access_provider.h"
#include "app/providers/umbral_service_provider.h"
#include "support/run_task.h"

using namespace std::chrono_literals;

namespace user_actions {
namespace {

// How long the user looks at a loading screen before giving up on the press they meant to make.
constexpr std::chrono::milliseconds kFirstLoadPatience = 1s;

ShroudPlatformProvider &platform()
{
    return ShroudPlatformProvider::instance();
}

bool signedIn()
{
    return AuthProvider::instance().status() == AuthStatus::loggedIn;
}

// The current route alone is not enough: the user must also still be signed in.
bool shown(AppRoute screen)
{
    return signedIn() && AppRouterProvider::instance().currentRoute() == screen;
}

// The `pick`th platform route, none when there is none or its row does not offer the action: rows of
// routes that are up offer no edit and no delete.
std::optional<qint64> platformRoute(int pick, bool onlyInactive)
{
    // `pick` wraps around the list, so any number from zero up names a route: with 3 routes, 7
    // gives index 1. The check for an empty list also keeps the modulo from dividing by zero.
    const QList<qint64> keys = platform().platformRoutes().keys();
    if (keys.isEmpty())
        return std::nullopt;
    const qint64 key = keys[pick % keys.size()];
    if (onlyInactive && platform().getRouteStatusByKey(key) != UserRouteStatus::ROUTE_INACTIVE)
        return std::nullopt;
    return key;
}

// Launches the operation and, when asked to, schedules it a second time. The later press holds its
// own copy of the operation, since the reference ends with this call, and compares the page noted
// now with the one shown then. It refers to the system's pages, so the system must outlive the
// pause.
void press(SequenceSystem &system, Press how, const std::function<QCoro::Task<>()> &operation)
{
    system.launch(operation);
    if (!how.again)
        return;
    // The button is pressed again only if its page is still shown: a lost connection or a sign-out
    // closes it.
    system.launchLater(
        *how.again, [&pages = system.pages(), page = system.pages().page(), operation]() -> QCoro::Task<> {
            if (pages.page() == page)
                co_await operation();
        });
}

} // namespace

bool show(SequenceSystem &system, AppRoute screen)
{
    auto &router = AppRouterProvider::instance();
    // The loading and sign-in screens offer no way to a mode screen, so nothing can be shown from
    // them.
    if (!signedIn() || router.currentRoute() == AppRoute::loading || router.currentRoute() == AppRoute::signin)
        return false;
    // Navigation is skipped when the screen is already shown. A refused navigation counts as not
    // shown and is no error.
    if (router.currentRoute() != screen) {
        try {
            router.navigateTo(screen);
        } catch (const NavigateError &) {
            return false;
        }
    }
    // The screen shows its loading view until its page's first load ends; only then can the user act on it.
    return waitUntil([&system, screen] { return system.pages().loaded(screen); }, kFirstLoadPatience);
}

void tick(SequenceSystem &system, AppRoute screen)
{
    // Uses shown() and not show(): a tick must not bring up a screen that the user has left.
    if (shown(screen))
        system.launch([screen] { return WindowPages::load(screen, false); });
}

void pressPersonal(SequenceSystem &system, Press how)
{
    if (!show(system, AppRoute::umbralAccess))
        return;
    press(system, how,
        [screen = system.screen()] { return UmbralAccessProvider::instance().connectOrDisconnect(screen); });
}

void chooseHop(SequenceSystem &system, NodeRole role, HopChoice choice, int pick)
{
    auto &access = UmbralAccessProvider::instance();
    if (!show(system, AppRoute::umbralAccess) || !access.dataReady())
        return;
    // Starts as the automatic choice and stays so when the list asked for is empty. It is stored
    // either way, so it replaces an earlier pin. As an example, pick 5 with 3 nodes takes the node
    // at index 2.
    VeltraneNodeConstraint constraint;
    const QStringList countries = access.getCountryPool(role);
    const QList<VeltraneNode> nodes = access.getNodePool(role);
    if (choice == HopChoice::country && !countries.isEmpty())
        constraint.country = countries[pick % countries.size()];
    if (choice == HopChoice::address && !nodes.isEmpty())
        constraint.ip = nodes[pick % nodes.size()].address;
    access.setNodeConstraint(role, constraint);
}

void createPlatformRoute(SequenceSystem &system, bool startOnBoot)
{
    if (!show(system, AppRoute::shroudPlatform))
        return;
    // A constraint left from an earlier edit would otherwise go into the new route.
    platform().setTempRouteConstraint({});
    platform().setFilterNameText(system.freshName(QStringLiteral("route ")));
    platform().setStartOnBoot(startOnBoot);
    // createNewRoute() is given only the screen and takes the rest from the editor's state, so the
    // fields are filled before this line and the constraint is emptied only after it.
    system.launch([screen = system.screen()] { return platform().createNewRoute(screen); });
    platform().setTempRouteConstraint({});
}

void editPlatformRoute(SequenceSystem &system, int pick, bool save)
{
    // Only an inactive route can be edited. The screen is shown first, because the route list is
    // not to be relied on before its first load has ended.
    const std::optional<qint64> key = show(system, AppRoute::shroudPlatform) ? platformRoute(pick, true) : std::nullopt;
    if (!key)
        return;
    // A copy, so the values stay the same if the route table changes during the edit.
    const VeltranePlatformRouteConstraint route = platform().platformRoutes().value(*key);
    platform().setTempRouteConstraint(route.veltraneRouteConstraint.clone());
    platform().setRouteRefreshPeriod(route.refreshPeriod);
    platform().showRouteDetails(route.toJson());
    // The prefix tells from the name alone whether the edit was saved or dropped. The name is set
    // after the route's details are shown, so it stands over whatever they filled in.
    const QString typed = system.freshName(save ? QStringLiteral("edited ") : QStringLiteral("cancelled "));
    platform().setFilterNameText(typed);
    platform().setDataSourceFilterText(typed);
    if (save) {
        system.launch([key, screen = system.screen()] { return platform().editandSaveRoute(*key, screen); });
    } else {
        // The ledger keeps the name that was typed and then given up, because no saved route
        // should carry it.
        system.ledger()->cancelledNames.append(typed);
        platform().cancelEditor();
    }
    platform().setTempRouteConstraint({});
}

void deletePlatformRoute(SequenceSystem &system, int pick)
{
    if (const auto key = show(system, AppRoute::shroudPlatform) ? platformRoute(pick, true) : std::nullopt)
        system.launch([key] { return platform().deletePlatformRoute(*key); });
}

void pressPlatformRoute(SequenceSystem &system, int pick, Press how)
{
    // Passes false because this button works in both directions: a route that is up can be pressed
    // to disconnect it.
    if (const auto key = show(system, AppRoute::shroudPlatform) ? platformRoute(pick, false) : std::nullopt)
        press(system, how, [key, screen = system.screen()] { return platform().connectOrDisconnect(screen, *key); });
}

void pressBulk(SequenceSystem &system, unsigned ticks, Press how)
{
    if (!show(system, AppRoute::shroudPlatform))
        return;
    // Ticks from an earlier bulk press would otherwise join this one.
    platform().clearcheckBox();
    if (ticks == 0) {
        platform().setSelectAllTicked(true);
    } else {
        const QList<qint64> keys = platform().platformRoutes().keys();
        // Bit n stands for the route at index n, for the first eight routes at most. With ticks 5,
        // binary 101, the first and third are ticked if they can be selected. Bits beyond the list
        // select nothing, and the check below then drops the press.
        for (qsizetype index = 0; index < keys.size() && index < 8; ++index) {
            if ((ticks >> index) & 1U && platform().canSelectCheckbox(keys[index]))
                platform().setRouteTicked(keys[index], true);
        }
    }
    if (!platform().isMultipleRoutesSelected())
        return;
    press(system, how, [screen = system.screen()]() -> QCoro::Task<> {
        // Checked when the task runs, because a second press may come while the first is still at
        // work. It leaves before the boxes are cleared, so the running operation keeps its ticks.
        if (platform().bulkBusy())
            co_return;
        co_await platform().connectOrDisconnectMutlipleRoutes(screen);
        platform().clearcheckBox();
    });
}

void pressService(SequenceSystem &system, int pick, Press how)
{
    const QList<VeltraneTenantAccess> services = UmbralServiceProvider::instance().services();
    if (!show(system, AppRoute::umbralServices) || services.isEmpty())
        return;
    // The service is copied into the operation, so a second press acts on the same one even if the
    // list has been refreshed or reordered meanwhile.
    press(system, how, [screen = system.screen(), service = services[pick % services.size()]] {
        return UmbralServiceProvider::instance().connectOrDisconnect(screen, service);
    });
}

void changeSettings(SequenceSystem &system, std::optional<int> port, bool confirmPort, bool thenDebugLog)
{
    if (!signedIn())
        return;
    // The values are used after the first wait, and a lambda's captures live in the lambda object
    // and not in the coroutine, so the callable must be kept until the task ends.
    system.launch([ledger = system.ledger(), port, confirmPort, thenDebugLog]() -> QCoro::Task<> {
        const std::optional<ServiceSettings::Values> values = co_await ServiceSettings::read();
        // A configuration that could not be read is offered for no change.
        if (!values)
            co_return;
        SDKConfig config = values->config;
        // A different, confirmed port restarts and leaves, so the debug log is not reached. If
        // 5000 is chosen over 4000 but not confirmed, the config keeps 4000 and the log may still
        // be switched. An empty port is a choice too and differs from a set one.
        if (port != config.sdkNodePort && confirmPort) {
            // The restart ends the connection, and with it the settings.
            ledger->confirmedPorts.insert(port);
            config.sdkNodePort = port;
            co_await ServiceSettings::instance().saveAndRestart(config);
            co_return;
        }
        if (!thenDebugLog)
            co_return;
        // The restart is confirmed for the log alone: the port stays as it was read.
        ledger->confirmedPorts.insert(config.sdkNodePort);
        co_await ServiceSettings::instance().saveAndRestart(ServiceSettings::withDebugLogToggled(config));
    });
}

void signOut(SequenceSystem &system)
{
    if (signedIn())
        system.launch([] { return VeltraneApplication::instance().signOut(); });
}

void signIn(SequenceSystem &system)
{
    // Both are required: being signed out does not yet mean that the sign-in screen is shown.
    if (AuthProvider::instance().status() == AuthStatus::loggedOut
        && AppRouterProvider::instance().currentRoute() == AppRoute::signin)
        system.launch([&system] { return system.signIn(); });
}

} // namespace user_actions
