/*
 * Checks the refresh period chosen by name and the one-time load of a screen. The provider and the
 * router are process-wide instances, so the fixture resets both before each test. Names are turned
 * into seconds, where 0s stands for a name that cannot be read as well as for Off. The load runs
 * only when the router's current route is the one passed in.
 */
#include "app/providers/page_refresh_provider.h"

#include "app/providers/app_router_provider.h"
#include "shared/exceptions.h"
#include "support/captured_stdout.h"
#include "support/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class PageRefreshTest : public testing::Test {
protected:
    void SetUp() override
    {
        refresh.reset();
        AppRouterProvider::instance().reset();
    }

    PageRefreshProvider &refresh = PageRefreshProvider::instance();
};

TEST_F(PageRefreshTest, OffersTheEightPeriodsAndStartsAtAuto)
{
    EXPECT_EQ(PageRefreshProvider::periodNames(), QStringList({"Off", "Auto", "10s", "30s", "1m", "5m", "10m", "20m"}));
    EXPECT_EQ(refresh.selectedRefreshPeriod(), QStringLiteral("Auto"));
    EXPECT_EQ(refresh.refreshPeriod(), 30s);
}

TEST_F(PageRefreshTest, ReadsPeriodNames)
{
    // A trailing m multiplies by 60, so 20m gives 1200s. With its s letters dropped 1s0s reads as
    // 10, while 1h and tens leave text that is no number and give 0s, as does a number too large
    // to hold. Lowercase auto gives 0s because names are matched by case.
    const std::pair<const char *, std::chrono::seconds> cases[] = {
        {"Off", 0s},
        {"Auto", 30s},
        {"10s", 10s},
        {"30s", 30s},
        {"1m", 60s},
        {"5m", 300s},
        {"20m", 1200s},
        // Every unit letter is dropped before the number is read.
        {"1s0s", 10s},
        {"1h", 0s},
        {"", 0s},
        {"s", 0s},
        {"m", 0s},
        {"tens", 0s},
        {"auto", 0s},
        // A negative period would refresh without pause.
        {"-5s", 0s},
        {"99999999999999999999m", 0s},
    };
    for (const auto &[name, period] : cases)
        EXPECT_EQ(PageRefreshProvider::periodOf(QString::fromUtf8(name)), period) << name;
}

TEST_F(PageRefreshTest, ChoosingANameSetsItsPeriodAndNotifiesUntilReset)
{
    QSignalSpy changed(&refresh, &PageRefreshProvider::changed);
    refresh.updateSelectedRefreshPeriod(QStringLiteral("1m"));
    EXPECT_EQ(refresh.selectedRefreshPeriod(), QStringLiteral("1m"));
    EXPECT_EQ(refresh.refreshPeriod(), 60s);
    EXPECT_EQ(changed.count(), 1);

    refresh.updateSelectedRefreshPeriod(QStringLiteral("Off"));
    EXPECT_EQ(refresh.refreshPeriod(), 0s);

    refresh.reset();
    EXPECT_EQ(refresh.selectedRefreshPeriod(), QStringLiteral("Auto"));
    EXPECT_EQ(refresh.refreshPeriod(), 30s);
    // Two choices, two signals: reset() restores Auto without notifying.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(PageRefreshTest, TheOneTimeLoadRunsOnlyForTheCurrentScreenAndLogsItsFailure)
{
    int loads = 0;
    const auto load = [&loads]() -> QCoro::Task<> {
        ++loads;
        co_return;
    };
    AppRouterProvider::instance().navigateTo(AppRoute::umbralServices, true);
    runTask(PageRefreshProvider::handleDurationZeroCase(AppRoute::shroudPlatform, load));
    EXPECT_EQ(loads, 0);
    runTask(PageRefreshProvider::handleDurationZeroCase(AppRoute::umbralServices, load));
    EXPECT_EQ(loads, 1);

    CapturedStdout log;
    // A failing load must not reach the caller: its exception ends up as text in the log, which is
    // captured from before the call.
    EXPECT_NO_THROW(runTask(PageRefreshProvider::handleDurationZeroCase(
        AppRoute::umbralServices, []() -> QCoro::Task<> { throw GeneralError(QStringLiteral("no nodes")); })));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Exception on updating node list "))) << log.text().toStdString();
    EXPECT_TRUE(log.text().contains(QStringLiteral("no nodes")));
}

} // namespace
