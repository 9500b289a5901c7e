#include "app/providers/app_router_provider.h"

#include "app/providers/global_provider.h"
#include "app/providers/veltrane_preferences.h"
#include "support/run_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RouterTest : public testing::Test {
protected:
    void SetUp() override
    {
        AppRouterProvider::instance().reset();
        GlobalProvider::instance().reset();
        // Entering the personal route screen reads its options from the preferences.
        runTask(VeltranePreferences::init(m_preferences.filePath(QStringLiteral("preferences.ini"))));
    }

    QTemporaryDir m_preferences;

    AppRouterProvider &router = AppRouterProvider::instance();
};

TEST_F(RouterTest, NavigatesAndNotifiesOnlyOnARealChange)
{
    QSignalSpy changed(&router, &AppRouterProvider::changed);
    router.navigateTo(AppRoute::loading);
    EXPECT_EQ(changed.count(), 0);

    router.navigateTo(AppRoute::signin);
    router.navigateTo(AppRoute::signin);
    EXPECT_EQ(router.currentRoute(), AppRoute::signin);
    EXPECT_EQ(changed.count(), 1);

    router.reset();
    EXPECT_EQ(router.currentRoute(), AppRoute::loading);
    EXPECT_EQ(changed.count(), 1);
}

// The global state notifies: a loading screen already showing must show the new text. Showing the
// loading screen is for the object that owns the screens; the global state navigates nowhere.
TEST_F(RouterTest, LostConnectionNotifiesTheGlobalStateWithoutNavigating)
{
    auto &global = GlobalProvider::instance();
    router.navigateTo(AppRoute::umbralAccess);
    QSignalSpy globalChanged(&global, &GlobalProvider::changed);
    QSignalSpy routerChanged(&router, &AppRouterProvider::changed);

    global.setAppCrash();

    EXPECT_EQ(router.currentRoute(), AppRoute::umbralAccess);
    EXPECT_EQ(routerChanged.count(), 0);
    EXPECT_EQ(globalChanged.count(), 1);
    EXPECT_EQ(global.preBootError(),
        QStringLiteral("Lost connection to veltraned service (maybe it crashed).\n"
                       "Reconnecting automatically..."));

    global.reset();
    EXPECT_EQ(global.preBootError(), std::nullopt);
    EXPECT_EQ(globalChanged.count(), 1);
}

} // namespace
