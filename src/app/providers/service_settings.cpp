/*
 * Holds one visit of the settings and sends its changes on. Values flow from read() into the
 * members, from there into a pending copy, and from that copy to the daemon once confirmed. A
 * visit counter ties each read to the visit that began it, and changed() tells the listeners to
 * look again.
 */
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
    // Both requests are started before either is awaited, so they run at the same time. Values are
    // returned only when both succeed; one failure gives none.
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

void ServiceSettings::beginEdit()
{
    forgetVisit();
    emit changed();
}

void ServiceSettings::forgetVisit()
{
    ++m_visit;
    m_launchAtStartup = false;
    m_config.reset();
    m_readFailed = false;
    m_pendingChange.reset();
}

QCoro::Task<> ServiceSettings::readValues()
{
    // Remembered across the wait: a read begun in visit 3 finds 4 after beginEdit() or reset() and
    // drops its answer instead of filling the newer visit.
    const quint64 visit = m_visit;
    const std::optional<Values> values = co_await read();
    if (visit != m_visit)
        co_return;
    // A configuration that cannot be read leaves every setting at its initial value.
    if (values) {
        m_launchAtStartup = values->launchAtStartup;
        m_config = values->config;
    } else {
        m_readFailed = true;
    }
    emit changed();
}

std::optional<int> ServiceSettings::shownPort() const
{
    // A pending change without a port shows no port, rather than falling back to the one read.
    if (m_pendingChange)
        return m_pendingChange->sdkNodePort;
    return m_config ? m_config->sdkNodePort : std::nullopt;
}

bool ServiceSettings::canChange() const
{
    return m_config && !saveBusy();
}

QCoro::Task<> ServiceSettings::setLaunchAtStartup(bool enabled)
{
    m_launchAtStartup = enabled;
    emit changed();
    try {
        co_await RunOnBoot::setEnabled(enabled);
    } catch (const std::exception &error) {
        logger().error(QStringLiteral("Cannot change launch at startup"), error);
    }
}

bool ServiceSettings::proposeDebugLogToggle()
{
    if (!m_config)
        return false;
    propose(withDebugLogToggled(*m_config));
    return true;
}

bool ServiceSettings::proposePort(std::optional<int> port)
{
    // Two missing ports compare equal, so clearing a port that was not set is no change.
    if (!m_config || port == m_config->sdkNodePort)
        return false;
    SDKConfig config = *m_config;
    config.sdkNodePort = port;
    propose(config);
    return true;
}

void ServiceSettings::propose(SDKConfig config)
{
    m_pendingChange = config;
    emit changed();
}

QCoro::Task<> ServiceSettings::confirmChange()
{
    if (m_pendingChange)
        co_await saveAndRestart(*m_pendingChange);
}

void ServiceSettings::cancelChange()
{
    m_pendingChange.reset();
    emit changed();
}

QCoro::Task<> ServiceSettings::saveAndRestart(SDKConfig config)
{
    // Claimed before the first wait, so a second call finds the operation busy and leaves.
    const auto busy = m_busy.claim(kSaveOperation);
    if (!busy)
        co_return;
    try {
        // The save must come first, as the restart is what makes it take effect. When the save
        // throws, the daemon is not restarted.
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
    forgetVisit();
}

SDKConfig ServiceSettings::withDebugLogToggled(SDKConfig config)
{
    config.logLevel = config.logLevel == SDKLogLevel::Debug ? SDKLogLevel::Info : SDKLogLevel::Debug;
    return config;
}
