/*
 * Shows real application screens without a daemon: the tests write to the shared provider objects,
 * and the screen in the window follows them. The preferences are set up in a temporary folder
 * before a test builds its screen. Each test puts one screen in the window, then changes its state
 * between pictures.
 */
#include "app/providers/app_router_provider.h"
#include "app/providers/global_provider.h"
#include "app/providers/veltrane_preferences.h"
#include "app/screens/auth/landing_background.h"
#include "app/screens/auth/loading_screen.h"
#include "app/screens/main_page/main_view.h"
#include "support/run_task.h"
#include "ui/screenshot.h"

#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The application's own screens, fed from their state objects, in a window of the program's size.
struct ScreenshotScreens : testing::Test {
    // Members are destroyed in reverse order, so the window and its screen go before the folder
    // that holds the preferences.
    QTemporaryDir preferences;
    QWidget window;

    // Entering the personal route screen reads its options from the preferences.
    void SetUp() override
    {
        runTask(VeltranePreferences::init(preferences.filePath(QStringLiteral("preferences.ini"))));
    }

    void show(QWidget *screen, QSize size = {600, 720})
    {
        // A widget takes only one layout, so show() can be called once per test. The layout gives
        // the screen to the window, which then owns it.
        auto *fill = new QVBoxLayout(&window);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(screen);
        window.resize(size);
        window.show();
        // The landing picture follows the first frame; the screenshots show it.
        LandingBackground::picture().waitForFinished();
    }
};

TEST_F(ScreenshotScreens, LoadingScreenWhileBootingAndWhenBootFails)
{
    show(new LoadingScreen);
    saveScreenshot(&window, QStringLiteral("screen_loading"));
    // The loading screen stays in place and is not built again; the second error below replaces
    // this one in the same provider.
    GlobalProvider::instance().setPrebootError(QStringLiteral(
        "Cannot connect to veltraned service\n\nPlease run this command in a terminal:\nsudo systemctl restart "
        "rarezudov\n\nThen, re-open this application"));
    saveScreenshot(&window, QStringLiteral("screen_cannot_connect"));
    GlobalProvider::instance().setPrebootError(
        QStringLiteral("The CI_COMMIT_SHA does not match\nValue of UI: 0123abcd\nValue of Service: 4567ef01\n"
                       "Hint: you may need to restart the veltraned service."));
    saveScreenshot(&window, QStringLiteral("screen_build_mismatch"));
}

TEST_F(ScreenshotScreens, MainViewAndItsAccountMenu)
{
    // The route is set before the view is built, so the view starts on it.
    AppRouterProvider::instance().navigateTo(AppRoute::umbralAccess);
    auto *view = new MainView;
    show(view, {1000, 720});
    saveScreenshot(&window, QStringLiteral("screen_main_view"));
    view->topbar()->openMenu();
    saveScreenshot(&window, QStringLiteral("screen_main_account_menu"));
}

} // namespace
