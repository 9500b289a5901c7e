/*
 * Drives a PageRefreshTimer and a RefreshMenu through the shared PageRefreshProvider and checks
 * that a chosen period reaches both. The fixture resets the provider and router singletons before
 * each test and makes umbralServices the current route. A screen's load is a coroutine that only
 * adds to a counter, so the counter tells when a reload was triggered. Loading follows the screen
 * being shown, which is why openScreen() shows it and runs the event loop before it returns.
 */
#include "app/components/refresh_menu.h"
#include "app/components/vt_dropdown.h"
#include "app/providers/app_router_provider.h"
#include "app/providers/page_refresh_provider.h"
#include "app/screens/main_page/page_refresh_timer.h"
#include "support/click_at.h"
#include "support/run_task.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

class PageRefreshScreens : public testing::Test {
protected:
    void SetUp() override
    {
        // Both providers are singletons that outlive a test, so a period or route left by the
        // previous one would change where this one starts.
        PageRefreshProvider::instance().reset();
        AppRouterProvider::instance().reset();
        AppRouterProvider::instance().navigateTo(AppRoute::umbralServices, true);
    }

    // A mode screen of the services route whose loads are counted; shown when asked.
    PageRefreshTimer *openScreen(AppRoute route = AppRoute::umbralServices)
    {
        // Replacing the pointer destroys the previous screen together with the timer it owns; the
        // counter carries on across screens.
        screen = std::make_unique<QWidget>();
        auto *timer = new PageRefreshTimer(screen.get(), route, [this]() -> QCoro::Task<> {
            ++loads;
            co_return;
        });
        screen->show();
        QCoreApplication::processEvents();
        return timer;
    }

    void choose(const char *name)
    {
        PageRefreshProvider::instance().updateSelectedRefreshPeriod(QString::fromUtf8(name));
    }

    std::unique_ptr<QWidget> screen;
    int loads = 0;
};

TEST_F(PageRefreshScreens, AShownScreenLoadsAtOnceAndThenFollowsEveryPeriodChange)
{
    // The widget is never shown, and the test keeps no pointer to it, so it is freed below through
    // the timer's parent.
    auto *timer = new PageRefreshTimer(new QWidget, AppRoute::umbralServices, [this]() -> QCoro::Task<> {
        ++loads;
        co_return;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(loads, 0) << "a screen never shown loads nothing";
    delete timer->parent();

    timer = openScreen();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(timer->isRunning());
    EXPECT_EQ(timer->interval(), 30s);

    // Any period but Off reloads at once: 10s takes the count from 1 to 2, Off stops the timer and
    // leaves it at 2, and 20m makes it 3 with an interval of 1200s.
    choose("10s");
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(timer->interval(), 10s);

    choose("Off");
    EXPECT_FALSE(timer->isRunning());
    EXPECT_EQ(loads, 2);

    choose("20m");
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(timer->interval(), 1200s);

    screen.reset();
    choose("1m");
    EXPECT_EQ(loads, 3) << "a closed screen no longer follows the period";
}

TEST_F(PageRefreshScreens, AScreenOpenedWhileRefreshingIsOffLoadsOnce)
{
    choose("Off");
    auto *timer = openScreen();
    EXPECT_TRUE(waitUntil([this] { return loads == 1; }));
    // Keeps the event loop going a little longer, so that a second load would be counted too.
    QTest::qWait(10);
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(timer->isRunning());
}

TEST_F(PageRefreshScreens, AScreenBuiltWhileAnotherRouteIsCurrentLoadsOnceWithoutATimer)
{
    auto *timer = openScreen(AppRoute::shroudPlatform);
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(timer->isRunning());

    // With refreshing off and another route current, neither the choice nor the new screen loads
    // anything: the count stays at the first screen's 1.
    choose("Off");
    screen.reset();
    openScreen(AppRoute::shroudPlatform);
    QTest::qWait(10);
    EXPECT_EQ(loads, 1);
}

TEST_F(PageRefreshScreens, TheMenuShowsTheChoiceAndChangesItByKeyboardAndMouse)
{
    QWidget host;
    auto *menu = new RefreshMenu(&host);
    host.resize(400, 60);
    host.show();
    VTDropdown *dropdown = menu->dropdown();
    EXPECT_EQ(dropdown->currentText(), QStringLiteral("Auto"));
    EXPECT_EQ(menu->toolTip(), QStringLiteral("Refresh nodes/services"));
    EXPECT_EQ(menu->findChild<QLabel *>()->text(), QStringLiteral("Refresh nodes/services"));
    EXPECT_EQ(dropdown->accessibleName(), QStringLiteral("refresh period"));

    dropdown->setFocus();
    // One row down from Auto is 10s, and it reaches the provider without the list being opened.
    QTest::keyClick(dropdown, Qt::Key_Down);
    EXPECT_EQ(PageRefreshProvider::instance().selectedRefreshPeriod(), QStringLiteral("10s"));
    EXPECT_EQ(PageRefreshProvider::instance().refreshPeriod(), 10s);

    clickAt(dropdown);
    QAbstractItemView *list = dropdown->view();
    ASSERT_TRUE(waitUntil([list] { return list->isVisible(); }));
    EXPECT_LE(list->window()->height(), 150 + 2 * list->window()->contentsMargins().top());
    // All eight periods, none behind a scroll.
    ASSERT_EQ(dropdown->count(), 8);
    for (int row = 0; row < dropdown->count(); ++row) {
        // The rectangle is in viewport coordinates, so a row that needs scrolling would fall
        // outside the viewport.
        const QRect shown = list->visualRect(list->model()->index(row, 0));
        EXPECT_TRUE(list->viewport()->rect().contains(shown)) << dropdown->itemText(row).toStdString();
    }
    // The list ignores the release of the click that opened it for a double-click's time.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QRect off = list->visualRect(list->model()->index(0, 0));
    clickAt(list->viewport(), off.center());
    EXPECT_EQ(PageRefreshProvider::instance().selectedRefreshPeriod(), QStringLiteral("Off"));
    EXPECT_EQ(PageRefreshProvider::instance().refreshPeriod(), 0s);

    // Another chooser's change shows here too.
    choose("5m");
    EXPECT_EQ(dropdown->currentText(), QStringLiteral("5m"));
}

} // namespace
