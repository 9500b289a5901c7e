#pragma once

#include "hosted_daemon.h"

#include "app/application.h"
#include "app/components/vt_modal.h"
#include "app/providers/app_router_provider.h"
#include "app/providers/auth_provider.h"
#include "app/providers/global_provider.h"
#include "app/providers/screen_context.h"
#include "app/providers/screen_loads.h"
#include "app/providers/veltrane_preferences.h"
#include "runtime/rpc_desktop_linux.h"
#include "support/fake_notifier.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The client core booted against a stand-in daemon hosted in the test process on a private socket.
// The daemon can be stopped and started again to play a daemon restart.
class SimFixture : public testing::Test {
protected:
    using DaemonState = HostedDaemon::State;

    void SetUp() override
    {
        runTask(VeltranePreferences::init(m_dir.filePath(QStringLiteral("preferences.ini"))));
        auto &application = VeltraneApplication::instance();
        application.setRetryDelay(std::chrono::milliseconds(50));
        application.setTransportFactory([path = socketPath()]() -> QCoro::Task<std::shared_ptr<RPCTransport>> {
            co_return std::make_shared<RPCTransportLinux>(path);
        });
        // As the window does.
        QObject::connect(&application, &VeltraneApplication::connectionLost, &m_screen, closeAllDialogs);
    }

    // Nothing of this test's boot may reach the next test in the same process.
    void TearDown() override
    {
        VeltraneApplication::instance().reset();
        ScreenLoads::instance().setRetryDelay(std::chrono::seconds(5));
    }

    QString socketPath() const { return m_dir.filePath(QStringLiteral("rarezudov.sock")); }

    void startDaemon(std::optional<DaemonState> state = DaemonState {}, const QString &buildId = {})
    {
        m_daemon.start(std::move(state), buildId);
    }
    void stopDaemon() { m_daemon.stop(); }

    // Boots as the main screen does when it is first shown.
    void boot() { VeltraneApplication::instance().boot(&m_screen); }

    // Waits until the router has left the loading screen.
    bool running()
    {
        return waitUntil([] { return AppRouterProvider::instance().currentRoute() != AppRoute::loading; });
    }

    // The screen an operation is started from; what the operation tells its user lands in m_alerts.
    ScreenContext screen()
    {
        return ScreenContext(&m_screen, [this](const QString &message) { m_alerts.append(message); });
    }

    static GlobalProvider &global() { return GlobalProvider::instance(); }
    static AppRouterProvider &router() { return AppRouterProvider::instance(); }
    static AuthProvider &auth() { return AuthProvider::instance(); }

    QTemporaryDir m_dir;
    FakeNotifier m_notifier;
    QWidget m_screen;
    QStringList m_alerts;
    HostedDaemon m_daemon {socketPath(), m_dir.filePath(QStringLiteral("state.json"))};
};
