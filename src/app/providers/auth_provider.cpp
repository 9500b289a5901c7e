#include "app/providers/auth_provider.h"

#include "app/providers/app_router_provider.h"
#include "app/providers/global_provider.h"
#include "app/providers/shroud_platform_provider.h"
#include "app/providers/umbral_access_provider.h"
#include "app/rpc_client/rpc_client.h"
#include "runtime/log_desktop.h"
#include "shared/detached_task.h"
#include "shared/process_scope.h"

#include <QCoro/QCoroTimer>

namespace {
// How long the routes are given to stop before the sign-out.
constexpr std::chrono::seconds routesWindDown(1);
} // namespace

AuthProvider &AuthProvider::instance()
{
    return ProcessScope::current().object<AuthProvider>([] { return new AuthProvider; });
}

QCoro::Task<> AuthProvider::init(std::optional<VeltraneUser> user)
{
    const quint64 epoch = m_epoch;
    co_await checkVersion();
    if (epoch != m_epoch || m_status == AuthStatus::mustUpgrade)
        co_return;
    m_status = user ? AuthStatus::loggedIn : AuthStatus::loggedOut;
    m_user = std::move(user);
    emit changed();
}

QCoro::Task<> AuthProvider::checkVersion()
{
    const quint64 epoch = m_epoch;
    VeltraneVersion current = co_await VeltraneVersion::currentAppVersion();
    if (epoch != m_epoch)
        co_return;
    m_currentVersion = current;
    VeltraneVersion latest = co_await RPCClient::instance().getLatestVersion();
    if (epoch != m_epoch)
        co_return;
    m_latestVersion = latest;
    logger().info(QStringLiteral("currentVersion = ") + current.toString());
    logger().info(QStringLiteral("latestVersion = ") + latest.toString());
    if (latest.number() > current.number())
        m_status = AuthStatus::mustUpgrade;
    emit changed();
}

QCoro::Task<bool> AuthProvider::reloadUser()
{
    const quint64 epoch = m_epoch;
    try {
        VeltraneUser user = co_await RPCClient::instance().getCurrentUser();
        if (epoch != m_epoch)
            co_return false;
        m_user = std::move(user);
        m_status = AuthStatus::loggedIn;
        co_return true;
    } catch (const std::exception &error) {
        if (epoch != m_epoch)
            co_return false;
        m_status = AuthStatus::loggedOut;
        logger().error(QStringLiteral("Cannot load user, error: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
}

QCoro::Task<> AuthProvider::logout()
{
    const quint64 epoch = m_epoch;
    co_await RPCClient::instance().userSignout();
    if (epoch != m_epoch)
        co_return;
    ShroudPlatformProvider::instance().reset();
    startDetached(RPCClient::instance().setPlatformRoute(SetPlatformConstraintCommand::deleteAll));
    m_user.reset();
    m_status = AuthStatus::loggedOut;
    emit changed();
}

QCoro::Task<> AuthProvider::signOut()
{
    try {
        co_await RPCClient::instance().stopAllRoutes();
    } catch (const std::exception &error) {
        logger().error(QStringLiteral("Cannot stop the routes before signing out"), LogError(error));
    }
    UmbralAccessProvider::instance().clearUmbralAccess();
    ShroudPlatformProvider::instance().clearShroudPlatform();
    const RouteTable &routes = GlobalProvider::instance().routeTable();
    if (routes.getPrivacyRoute() || routes.isAnyServiceActive() || routes.isanyShroudPlatformRouteActive())
        co_await QCoro::sleepFor(routesWindDown);
    startDetached(logout());
    setStatus();
    AppRouterProvider::instance().navigateTo(AppRoute::signin, true);
}

void AuthProvider::setStatus()
{
    m_status = AuthStatus::loggedOut;
    emit changed();
}

void AuthProvider::reset()
{
    ++m_epoch;
    m_status = AuthStatus::notReady;
    m_user.reset();
    m_currentVersion.reset();
    m_latestVersion.reset();
}
