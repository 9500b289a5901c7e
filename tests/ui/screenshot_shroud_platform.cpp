#include "ui/screenshot.h"
#include "ui/shroud_platform_fixture.h"

#include "app/components/vt_checkbox.h"
#include "app/components/vt_data_table.h"
#include "support/click_at.h"

#include <QTest>

namespace {

using ScreenshotShroudPlatform = ShroudPlatformScreenTest;

TEST_F(ScreenshotShroudPlatform, EveryStateOfTheScreenAndItsDialogs)
{
    showPage({600, 720});
    ASSERT_TRUE(waitUntil([&] { return shown<VTDataTable>(QStringLiteral("placeholder table")) != nullptr; }));
    saveScreenshot(m_window, QStringLiteral("shroud_platform_empty"));
    delete m_window;
    m_window = nullptr;

    VeltraneRouteConstraint byCountry;
    byCountry.pu1.country = QStringLiteral("Germany");
    platform().setTempRouteConstraint(byCountry);
    addRoute(QStringLiteral("web"), QStringLiteral(R"([{"name": "web", "dport": [443]}])"));
    platform().setTempRouteConstraint({});
    addRoute(QStringLiteral("office"));
    addRoute(QStringLiteral("backup"), {}, true);
    runTask(platform().connectOrDisconnect(quietScreen(), 2));
    ASSERT_TRUE(waitUntil([] { return platform().getRouteStatusByKey(2) == UserRouteStatus::ROUTE_ACTIVE; }));
    runTask(platform().connectOrDisconnect(quietScreen(), 1));
    // Tall enough for all three rows.
    showPage({1200, 1150});
    ASSERT_TRUE(waitUntil([&] { return shown<VTDataTable>(QStringLiteral("platform routes")) != nullptr; }));
    ASSERT_EQ(platform().getRouteStatusByKey(1), UserRouteStatus::PENDING_START);
    saveScreenshot(m_window, QStringLiteral("shroud_platform_routes"));

    ASSERT_TRUE(waitUntil([] { return platform().getRouteStatusByKey(1) == UserRouteStatus::ROUTE_ACTIVE; }));
    clickAt(shown<VTCheckbox>(QStringLiteral("Name web")));
    clickAt(shown<VTCheckbox>(QStringLiteral("Name office")));
    saveScreenshot(m_window, QStringLiteral("shroud_platform_ticked"));
    platform().clearcheckBox();

    clickAt(shown<VTButton>(QStringLiteral("Delete backup")));
    ASSERT_TRUE(waitUntil([&] { return openDialog() != nullptr; }));
    saveScreenshot(m_window, QStringLiteral("shroud_platform_delete_confirmation"));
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

} // namespace
