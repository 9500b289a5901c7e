/*
 * Pictures the Shroud Platform screen and its dialogs by driving them through the fixture. Routes
 * are created and connected through the provider, while buttons and check boxes are found by
 * accessible name and clicked. Each step waits for the provider or the screen to reach the
 * expected state before the picture is taken. One test opens the page alone and the other opens it
 * inside the main view; both keep their window in m_window, which the fixture's lookups and
 * TearDown work on.
 */
#include "ui/screenshot.h"
#include "ui/shroud_platform_fixture.h"

#include "app/components/vt_checkbox.h"
#include "app/components/vt_data_table.h"
#include "app/components/vt_input.h"
#include "app/providers/app_router_provider.h"
#include "app/screens/main_page/main_view.h"
#include "i18n/locale_settings.h"
#include "support/click_at.h"

#include <QLineEdit>
#include <QTest>

namespace {

using ScreenshotShroudPlatform = ShroudPlatformScreenTest;

TEST_F(ScreenshotShroudPlatform, EveryStateOfTheScreenAndItsDialogs)
{
    showPage({600, 720});
    ASSERT_TRUE(waitUntil([&] { return shown<VTDataTable>(QStringLiteral("placeholder table")) != nullptr; }));
    saveScreenshot(m_window, QStringLiteral("shroud_platform_empty"));
    // showPage makes a new window without deleting the last one, and TearDown deletes only the
    // current one, so the first window goes here. The null keeps TearDown from deleting it again
    // should the test end before the next showPage.
    delete m_window;
    m_window = nullptr;

    VeltraneRouteConstraint byCountry;
    byCountry.pu1.country = QStringLiteral("Germany");
    // addRoute leaves the constraint alone, so it is in force for "web" only; the reset after that
    // route keeps it off "office" and "backup".
    platform().setTempRouteConstraint(byCountry);
    addRoute(QStringLiteral("web"), QStringLiteral(R"([{"name": "web", "dport": [443]}])"));
    platform().setTempRouteConstraint({});
    addRoute(QStringLiteral("office"));
    addRoute(QStringLiteral("backup"), {}, true);
    // Route 2 is brought up fully before route 1 is started, so that one picture can hold an
    // active and a pending route. The keys are written out here, so they rely on how newRouteKey
    // numbers the routes.
    runTask(platform().connectOrDisconnect(quietScreen(), 2));
    ASSERT_TRUE(waitUntil([] { return platform().getRouteStatusByKey(2) == UserRouteStatus::ROUTE_ACTIVE; }));
    runTask(platform().connectOrDisconnect(quietScreen(), 1));
    // Tall enough for all three rows.
    showPage({1200, 1150});
    ASSERT_TRUE(waitUntil([&] { return shown<VTDataTable>(QStringLiteral("platform routes")) != nullptr; }));
    // Makes sure that route 1 is still starting after the page has opened and loaded; otherwise
    // the picture would show the wrong mix of states.
    ASSERT_EQ(platform().getRouteStatusByKey(1), UserRouteStatus::PENDING_START);
    saveScreenshot(m_window, QStringLiteral("shroud_platform_routes"));

    // Lets the start finish first, so that a late change of status does not fall into the pictures
    // that follow.
    ASSERT_TRUE(waitUntil([] { return platform().getRouteStatusByKey(1) == UserRouteStatus::ROUTE_ACTIVE; }));
    clickAt(shown<VTCheckbox>(QStringLiteral("Name web")));
    clickAt(shown<VTCheckbox>(QStringLiteral("Name office")));
    saveScreenshot(m_window, QStringLiteral("shroud_platform_ticked"));
    // The ticks are held by the provider and not just by the page, so they are cleared there
    // before the dialogs are pictured.
    platform().clearcheckBox();

    clickAt(shown<VTButton>(QStringLiteral("Delete backup")));
    ASSERT_TRUE(waitUntil([&] { return openDialog() != nullptr; }));
    saveScreenshot(m_window, QStringLiteral("shroud_platform_delete_confirmation"));
    // Rejecting leaves the route in place for the edit step. The wait after it matters too:
    // openDialog returns the last visible dialog, so one still closing would satisfy the next wait
    // at once.
    openDialog()->reject();
    ASSERT_TRUE(waitUntil([&] { return openDialog() == nullptr; }));

    clickAt(shown<VTButton>(QStringLiteral("Edit backup")));
    ASSERT_TRUE(waitUntil([&] { return openDialog() != nullptr; }));
    saveScreenshot(m_window, QStringLiteral("shroud_platform_editor_edit"));
    openDialog()->reject();
    ASSERT_TRUE(waitUntil([&] { return openDialog() == nullptr; }));

    clickAt(shown<VTButton>(QStringLiteral("Create +")));
    ASSERT_TRUE(waitUntil([&] { return openDialog() != nullptr; }));
    saveScreenshot(m_window, QStringLiteral("shroud_platform_editor_create"));
}

// The screen inside the main view, as the program shows it: empty, with one route, while it runs and
// after, and the editor refusing a filter.
TEST_F(ScreenshotShroudPlatform, InsideTheMainView)
{
    // The route is chosen before the main view is built, so that the view comes up on this screen.
    AppRouterProvider::instance().navigateTo(AppRoute::shroudPlatform, true);
    delete m_window;
    // Stored in the fixture's member although showPage is not used, because shown, openDialog and
    // TearDown all go through it.
    m_window = new QWidget;
    auto *fill = new QVBoxLayout(m_window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(new MainView);
    m_window->resize(600, 720);
    m_window->show();
    runTask(platform().fetchRouteConstraints());
    ASSERT_TRUE(waitUntil([&] { return shown<VTDataTable>(QStringLiteral("placeholder table")) != nullptr; }));
    saveScreenshot(m_window, QStringLiteral("shroud_platform_main_view_empty"));

    const qint64 key = addRoute(QStringLiteral("web"), QStringLiteral(R"([{"name": "web", "dport": [443]}])"));
    ASSERT_TRUE(waitUntil([&] { return shown<VTDataTable>(QStringLiteral("platform routes")) != nullptr; }));
    saveScreenshot(m_window, QStringLiteral("shroud_platform_main_view_one_route"));

    runTask(platform().connectOrDisconnect(quietScreen(), key));
    ASSERT_TRUE(waitUntil([&] { return platform().getRouteStatusByKey(key) == UserRouteStatus::ROUTE_ACTIVE; }));
    // The wait above watches the provider and not the widgets; the pause gives the screen time to
    // catch up before it is pictured.
    QTest::qWait(50);
    saveScreenshot(m_window, QStringLiteral("shroud_platform_main_view_one_route_active"));

    // The same call works both ways: the route was inactive at the first call and is active now,
    // so this one takes it down.
    runTask(platform().connectOrDisconnect(quietScreen(), key));
    ASSERT_TRUE(waitUntil([&] { return platform().getRouteStatusByKey(key) == UserRouteStatus::ROUTE_INACTIVE; }));
    QTest::qWait(50);
    saveScreenshot(m_window, QStringLiteral("shroud_platform_main_view_one_route_disconnected"));

    clickAt(shown<VTButton>(translate(u"shroud_platform.create")));
    ASSERT_TRUE(waitUntil([&] { return openDialog() != nullptr; }));
    const QList<VTInput *> inputs = openDialog()->findChildren<VTInput *>();
    // The filter field is picked by position, so the count is checked before index 2 is used.
    ASSERT_EQ(inputs.size(), 3);
    inputs[2]->field()->setFocus();
    // Unlike the text given to the route above, this is a bare object instead of a list and names
    // no port.
    QTest::keyClicks(inputs[2]->field(), QStringLiteral(R"({"name": "web"})"));
    // Searches inside the dialog only, because the button on the screen behind it carries the same
    // label.
    for (VTButton *save : openDialog()->findChildren<VTButton *>()) {
        if (save->label() == translate(u"shroud_platform.create"))
            clickAt(save);
    }
    saveScreenshot(m_window, QStringLiteral("shroud_platform_main_view_editor_refused_filter"));
}

} // namespace
