/*
 * Carries the application from start to its first screen, through sign-out, and back up after a
 * lost connection. A boot starts the transport, checks the daemon's build, and lets the signed-in
 * user and the active routes choose the screen; an error leads to a delayed reboot, which resets
 * the shared providers and boots again. These chains are coroutines that can overlap, so they hold
 * a generation number and check it after waiting. Boot, reset and a crash raise that number, which
 * makes older chains stop before they touch newer state.
 */
#include "app/application.h"

#include "app/providers/app_router_provider.h"
#include "app/providers/auth_provider.h"
#include "app/providers/global_provider.h"
#include "app/providers/screen_loads.h"
#include "app/providers/service_settings.h"
#include "app/providers/shroud_platform_provider.h"
#include "app/providers/umbral_access_provider.h"
#include "app/providers/umbral_service_provider.h"
#include "app/rpc_client/rpc_client.h"
#include "i18n/locale_settings.h"
#include "runtime/log_desktop.h"
#include "shared/detached_task.h"
#include "shared/exceptions.h"
#include "shared/process_scope.h"

#include <QCoro/QCoroTimer>
#include <QStringList>

namespace {

AppRoute routeOf(ApplicationMode mode)
{
    switch (mode) {
    case ApplicationMode::shroudPlatform:
        return AppRoute::shroudPlatform;
    case ApplicationMode::umbralServices:
        return AppRoute::umbralServices;
    // Leaves the switch for the final return, which also serves values outside the enum; without a
    // default label, compilers can warn about a mode not handled here.
    case ApplicationMode::umbralAccess:
        break;
    }
    return AppRoute::umbralAccess;
}

// How the daemon answers the user request while nobody is signed in: an ordinary start, not a fault.
bool isNobodySignedIn(const std::exception &error)
{
    const auto *platformError = dynamic_cast<const VeltraneAPIException *>(&error);
    return platformError && platformError->code() == VeltraneAPIError::ERR_AUTH_REQUIRED;
}

} // namespace

VeltraneApplication::VeltraneApplication()
    : m_makeTransport(getRPCTransportCurrentPlatform)
{
    RPCClient::instance().setConnectionLostHandler([this] { startDetached(setAppCrash()); });
}

VeltraneApplication &VeltraneApplication::instance()
{
    return ProcessScope::current().object<VeltraneApplication>([] { return new VeltraneApplication; });
}

QCoro::Task<> VeltraneApplication::boot(QObject *element)
{
    m_element = element;
    co_await runBoot(++m_generation);
}

QCoro::Task<> VeltraneApplication::runBoot(quint64 generation)
{
    try {
        auto transport = co_await m_makeTransport();
        if (!isCurrent(generation))
            co_return;
        co_await RPCClient::instance().start(transport);
        if (!isCurrent(generation))
            co_return;
        ServiceInfo info = co_await RPCClient::instance().getServiceInfo();
        if (!isCurrent(generation))
            co_return;
        // A rejected build returns normally instead of throwing, so the catch below schedules no
        // retry.
        if (!GlobalProvider::instance().checkBuild(info))
            co_return;
        startDetached(GlobalProvider::instance().init(std::move(info)));
        co_await signInOrChooseMode(generation);
    } catch (const std::exception &error) {
        if (!isCurrent(generation))
            co_return;
        logger().error(QStringLiteral("Exception on application boot: ") + QString::fromUtf8(error.what()));
        GlobalProvider::instance().setPrebootError(QStringList {translate(u"error.cannot_connect_to_rarezudov_service"),
            QString(), translate(u"error.please_run_this_command_in_a_terminal_sudo_systemctl_re")}
                                                       .join(u'\n'));
        // Started detached because co_await is not allowed inside a catch handler.
        startDetached(delayedReboot());
    }
}

QCoro::Task<> VeltraneApplication::signInOrChooseMode(quint64 generation)
{
    auto &router = AppRouterProvider::instance();
    try {
        VeltraneUser user = co_await RPCClient::instance().getCurrentUser();
        if (!isCurrent(generation))
            co_return;
        co_await AuthProvider::instance().init(std::move(user));
        if (!isCurrent(generation))
            co_return;
        // The stored mode matters only while a route is active; otherwise the umbral access screen
        // opens without asking the daemon for it.
        if (!GlobalProvider::instance().routeTable().isAnyRouteActive()) {
            router.navigateTo(AppRoute::umbralAccess);
            co_return;
        }
        const ApplicationMode mode = co_await RPCClient::instance().getApplicationMode();
        if (!isCurrent(generation))
            co_return;
        router.navigateTo(routeOf(mode));
        co_return;
    } catch (const std::exception &error) {
        // A return here also skips the sign-in fallback, which sits after the handler because it
        // has to co_await.
        if (!isCurrent(generation))
            co_return;
        if (isNobodySignedIn(error))
            logger().info(QStringLiteral("Nobody is signed in"));
        else
            logger().error(QStringLiteral("Cannot load the signed-in user"), error);
    }
    // Failures of the sign-in fallback itself go to the caller and end in a retry.
    co_await AuthProvider::instance().init(std::nullopt);
    if (isCurrent(generation))
        router.navigateTo(AppRoute::signin);
}

QCoro::Task<> VeltraneApplication::reboot()
{
    // Copied first because reset clears m_element; as a QPointer, the copy turns null if the
    // object is destroyed.
    const QPointer<QObject> element = m_element;
    reset();
    startDetached(boot(element));
    co_return;
}

void VeltraneApplication::reset()
{
    // Raised before anything is torn down, so a chain that resumes during the teardown finds
    // itself out of date.
    ++m_generation;
    m_element.clear();
    ScreenLoads::instance().endAll();
    RPCClient::instance().reset();
    GlobalProvider::instance().reset();
    AppRouterProvider::instance().reset();
    AuthProvider::instance().reset();
    UmbralAccessProvider::instance().reset();
    UmbralServiceProvider::instance().reset();
    ShroudPlatformProvider::instance().reset();
    ServiceSettings::instance().reset();
}

QCoro::Task<> VeltraneApplication::delayedReboot()
{
    const quint64 generation = m_generation;
    co_await QCoro::sleepFor(m_retryDelay);
    // Suppose the wait began at generation 5 and another reboot came meanwhile: its reset made 6
    // and its boot 7, so this retry drops out instead of rebooting a second time.
    if (isCurrent(generation))
        co_await reboot();
}

QCoro::Task<> VeltraneApplication::setAppCrash()
{
    // Whatever the lost connection's boot chain was still waiting for will never come.
    ++m_generation;
    GlobalProvider::instance().setAppCrash();
    AppRouterProvider::instance().navigateTo(AppRoute::loading, true);
    emit connectionLost();
    // Has to follow the increment above, so that the retry holds the new generation and is not
    // cancelled by it.
    co_await delayedReboot();
}

QCoro::Task<> VeltraneApplication::signOut()
{
    // Sign-out reads the generation without raising it, so a crash or reset during one of its
    // waits ends it.
    const quint64 generation = m_generation;
    auto &rpc = RPCClient::instance();
    ScreenLoads::instance().endAll();
    try {
        co_await rpc.stopAllRoutes();
    } catch (const std::exception &error) {
        // A failed stop does not keep the user signed in: it is logged and the remaining steps
        // still run.
        logger().error(QStringLiteral("Cannot stop the routes before signing out"), LogError(error));
    }
    if (!isCurrent(generation))
        co_return;
    UmbralAccessProvider::instance().clearUmbralAccess();
    ShroudPlatformProvider::instance().clearShroudPlatform();
    const RouteTable &routes = GlobalProvider::instance().routeTable();
    // Waits once, for m_routesWindDown, when the table still shows something active, then goes on
    // whatever the table says.
    if (routes.getPrivacyRoute() || routes.isAnyServiceActive() || routes.isanyShroudPlatformRouteActive())
        co_await QCoro::sleepFor(m_routesWindDown);
    if (!isCurrent(generation))
        co_return;
    // The daemon touches the platform routes of a signed-in user only.
    try {
        co_await rpc.setPlatformRoute(SetPlatformConstraintCommand::deleteAll);
    } catch (const std::exception &error) {
        logger().error(QStringLiteral("Cannot delete the platform routes before signing out"), LogError(error));
    }
    if (!isCurrent(generation))
        co_return;
    // Not awaited, so the move to the sign-in screen does not hang on the outcome of the logout.
    startDetached(AuthProvider::instance().logout());
    AuthProvider::instance().setStatus();
    AppRouterProvider::instance().navigateTo(AppRoute::signin, true);
}
