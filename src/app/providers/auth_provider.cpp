/*
 * Tracks the sign-in state by asking the daemon and storing its answers. A coroutine copies
 * m_epoch before it waits and compares it afterwards; reset() raises the counter, so one that
 * resumes after a reset leaves the state alone. Status changes go through takeStatus(), which
 * keeps the notification switch in GlobalProvider in step, while changed() is emitted separately
 * once the fields are set.
 */
#include "app/providers/auth_provider.h"

#include "app/providers/global_provider.h"
#include "app/rpc_client/rpc_client.h"
#include "runtime/log_desktop.h"
#include "shared/detached_task.h"
#include "shared/process_scope.h"

AuthProvider &AuthProvider::instance()
{
    return ProcessScope::current().object<AuthProvider>([] { return new AuthProvider; });
}

QCoro::Task<> AuthProvider::init(std::optional<VeltraneUser> user)
{
    const quint64 epoch = m_epoch;
    co_await checkVersion();
    // checkVersion() reports a needed upgrade only through m_status and has already emitted
    // changed(); going on would overwrite mustUpgrade with a sign-in status.
    if (epoch != m_epoch || m_status == AuthStatus::mustUpgrade)
        co_return;
    takeStatus(user ? AuthStatus::loggedIn : AuthStatus::loggedOut);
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
    // Equal numbers, or a client newer than the published version, leave the status as it was.
    if (latest.number() > current.number())
        takeStatus(AuthStatus::mustUpgrade);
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
        takeStatus(AuthStatus::loggedIn);
        co_return true;
    } catch (const std::exception &error) {
        if (epoch != m_epoch)
            co_return false;
        takeStatus(AuthStatus::loggedOut);
        logger().error(QStringLiteral("Cannot load user, error: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
}

QCoro::Task<> AuthProvider::logout()
{
    const quint64 epoch = m_epoch;
    // If this throws, the lines below are skipped and both user and status stay as they were.
    co_await RPCClient::instance().userSignout();
    if (epoch != m_epoch)
        co_return;
    m_user.reset();
    takeStatus(AuthStatus::loggedOut);
    emit changed();
}

void AuthProvider::setStatus()
{
    takeStatus(AuthStatus::loggedOut);
    emit changed();
}

void AuthProvider::takeStatus(AuthStatus status)
{
    m_status = status;
    GlobalProvider::instance().setNotificationsEnabled(status == AuthStatus::loggedIn);
}

void AuthProvider::reset()
{
    ++m_epoch;
    takeStatus(AuthStatus::notReady);
    m_user.reset();
    m_currentVersion.reset();
    m_latestVersion.reset();
}
