#include "sim_fixture.h"

#include "app/providers/service_settings.h"
#include "runtime/run_on_boot_desktop.h"

namespace {

// The settings driven as a visit of the dialog would drive them, without the dialog.
class ServiceSettingsTest : public SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        runTask(RunOnBoot::init());
        startDaemon(DaemonState {"ada@veltrane.example", std::nullopt, kRead});
        boot();
        ASSERT_TRUE(running());
        settings.beginEdit();
    }

    static inline const SDKConfig kRead {SDKLogLevel::Info, 3001};
    ServiceSettings &settings = ServiceSettings::instance();
};

TEST_F(ServiceSettingsTest, ACancelledChangeNeverReachesTheDaemon)
{
    // Nothing is taken before the configuration is read.
    EXPECT_FALSE(settings.proposePort(443));
    EXPECT_FALSE(settings.proposeDebugLogToggle());
    runTask(settings.readValues());
    ASSERT_EQ(settings.config(), kRead);
    EXPECT_TRUE(settings.canChange());
    EXPECT_FALSE(settings.proposePort(3001));
    EXPECT_EQ(settings.pendingChange(), std::nullopt);

    ASSERT_TRUE(settings.proposePort(443));
    EXPECT_EQ(settings.shownPort(), 443);
    settings.cancelChange();
    EXPECT_EQ(settings.shownPort(), 3001);
    runTask(settings.confirmChange());
    EXPECT_EQ(m_daemon.sdkConfig(), kRead);

    // The next change starts from what was read, not from the cancelled one.
    ASSERT_TRUE(settings.proposeDebugLogToggle());
    EXPECT_EQ(settings.pendingChange(), (SDKConfig {SDKLogLevel::Debug, 3001}));
    runTask(settings.confirmChange());
    EXPECT_EQ(m_daemon.sdkConfig(), (SDKConfig {SDKLogLevel::Debug, 3001}));
}

TEST_F(ServiceSettingsTest, AnUnreadableConfigurationTakesNoChange)
{
    m_daemon.failNext("get_sdk_config", 1);
    runTask(settings.readValues());
    EXPECT_TRUE(settings.readFailed());
    EXPECT_FALSE(settings.canChange());
    EXPECT_FALSE(settings.proposePort(443));
    EXPECT_FALSE(settings.proposeDebugLogToggle());
    runTask(settings.confirmChange());
    EXPECT_EQ(m_daemon.sdkConfig(), kRead);
}

// A read that lands after the dialog was opened again belongs to the visit that is over.
TEST_F(ServiceSettingsTest, AReadOvertakenByANewVisitIsDropped)
{
    QCoro::Task<> overtaken = settings.readValues();
    settings.beginEdit();
    runTask(std::move(overtaken));
    EXPECT_EQ(settings.config(), std::nullopt);
    EXPECT_FALSE(settings.readFailed());

    runTask(settings.readValues());
    EXPECT_EQ(settings.config(), kRead);
}

} // namespace
