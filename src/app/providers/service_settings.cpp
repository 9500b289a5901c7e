#include "app/providers/service_settings.h"

#include "app/rpc_client/rpc_client.h"
#include "runtime/log_desktop.h"
#include "runtime/run_on_boot_desktop.h"
#include "shared/process_scope.h"

namespace {
const QString kSaveOperation = QStringLiteral("save");
} // namespace

ServiceSettings::ServiceSettings()
    : m_busy([this] { emit changed(); })
{
}

ServiceSettings &ServiceSettings::instance()
{
    return ProcessScope::current().object<ServiceSettings>([] { return new ServiceSettings; });
}

QCoro::Task<std::optional<ServiceSettings::Values>> ServiceSettings::read()
{
    QCoro::Task<bool> launchAtStartup = RunOnBoot::isEnabled();
    QCoro::Task<SDKConfig> config = RPCClient::instance().getSDKConfig();
    try {
        Values values;
        values.config = co_await std::move(config);
        values.launchAtStartup = co_await std::move(launchAtStartup);
        co_return values;
    } catch (const RequestAbandoned &) {
    } catch (const std::exception &error) {
        logger().error(QStringLiteral("Cannot read the settings"), error);
    }
    co_return std::nullopt;
}

QCoro::Task<> ServiceSettings::setLaunchAtStartup(bool enabled)
{
    try {
        co_await RunOnBoot::setEnabled(enabled);
    } catch (const std::exception &error) {
        logger().error(QStringLiteral("Cannot change launch at startup"), error);
    }
}

QCoro::Task<> ServiceSettings::saveAndRestart(SDKConfig config)
{
    const auto busy = m_busy.claim(kSaveOperation);
    if (!busy)
        co_return;
    try {
        co_await RPCClient::instance().setSDKConfig(config);
        co_await RPCClient::instance().restartService();
    } catch (const RequestAbandoned &) {
    } catch (const std::exception &error) {
        logger().error(QStringLiteral("Cannot save the service configuration"), error);
    }
}

bool ServiceSettings::saveBusy() const
{
    return m_busy.isBusy(kSaveOperation);
}

void ServiceSettings::reset()
{
    m_busy.clear();
}

SDKConfig ServiceSettings::withDebugLogToggled(SDKConfig config)
{
    config.logLevel = config.logLevel == SDKLogLevel::Debug ? SDKLogLevel::Info : SDKLogLevel::Debug;
    return config;
}
