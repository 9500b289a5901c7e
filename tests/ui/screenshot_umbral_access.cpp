/*
 * Pictures the personal route page while it loads, rests, connects and fails, and the refresh menu
 * closed and open. The daemon is told to delay or fail single requests, which holds a passing
 * state long enough to be caught. Each test opens the page, waits for its content and then works
 * its links and buttons, waiting on labels or visibility before each picture. The refresh provider
 * is shared by the whole process, so tests that depend on it or change it reset it.
 */
#include "umbral_access_fixture.h"

#include "app/components/refresh_menu.h"
#include "app/components/vt_button.h"
#include "app/components/vt_dropdown.h"
#include "app/providers/page_refresh_provider.h"
#include "app/screens/main_page/umbral_access/umb_access_left.h"
#include "app/screens/main_page/umbral_access/umbral_access_page.h"
#include "support/click_at.h"
#include "ui/screenshot.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QScrollArea>

namespace {

// The personal route screen in each state it can be in, for review by eye.
class ScreenshotUmbralAccess : public UmbralAccessFixture {
protected:
    UmbralAccessPage *open(QSize size)
    {
        window->resize(size);
        page = show(new UmbralAccessPage);
        return page;
    }
    // Takes the scroll area becoming visible as the sign that loading is over; gives false if that
    // does not happen in time.
    bool ready() const
    {
        return waitUntil([this] { return page->left()->scrollArea()->isVisible(); });
    }

    // Set by open(), which has to run before ready() or any use of the page.
    UmbralAccessPage *page = nullptr;
};

TEST_F(ScreenshotUmbralAccess, ScreenStates)
{
    // Set before the page opens, so that its first load is still unanswered when the loading
    // picture is taken right after open().
    m_daemon.control("delay get_nodes_list 400");
    open({1200, 720});
    saveScreenshot(window.get(), QStringLiteral("umbral_access_loading"));
    ASSERT_TRUE(ready());
    m_daemon.control("delay get_nodes_list 0");
    QTest::qWait(100);
    saveScreenshot(window.get(), QStringLiteral("umbral_access_inactive_map"));

    clickAt(page->left()->customizeLink());
    QTest::qWait(50);
    saveScreenshot(window.get(), QStringLiteral("umbral_access_customization"));

    // Holds back the answer to the start request; without the delay the button could pass through
    // "Connecting..." between two looks of the wait below.
    m_daemon.control("delay do_route_start 300");
    clickAt(page->left()->mainButton());
    ASSERT_TRUE(waitUntil([this] { return page->left()->mainButton()->label() == QStringLiteral("Connecting..."); }));
    saveScreenshot(window.get(), QStringLiteral("umbral_access_connecting"));
    ASSERT_TRUE(waitUntil([this] { return page->left()->mainButton()->label() == QStringLiteral("Disconnect"); }));
    QTest::qWait(100);
    saveScreenshot(window.get(), QStringLiteral("umbral_access_connected_map"));
}

TEST_F(ScreenshotUmbralAccess, NarrowWindowAndUnknownError)
{
    open({600, 720});
    ASSERT_TRUE(ready());
    saveScreenshot(window.get(), QStringLiteral("umbral_access_narrow"));

    // Armed only after the first load has succeeded, so the error comes from a later request.
    // Choosing a refresh period is what this test does to bring that request about.
    m_daemon.control("fail get_nodes_list 1 generic");
    PageRefreshProvider::instance().updateSelectedRefreshPeriod(QStringLiteral("10s"));
    ASSERT_TRUE(waitUntil([this] { return page->left()->errorText()->isVisible(); }));
    saveScreenshot(window.get(), QStringLiteral("umbral_access_unknown_error"));
    // The provider outlives the test, so the chosen period would otherwise carry over into later
    // ones.
    PageRefreshProvider::instance().reset();
}

// The country list over the node customisation, with its scroll bar.
TEST_F(ScreenshotUmbralAccess, CountryList)
{
    open({600, 720});
    ASSERT_TRUE(ready());
    // The custom nodes may already be showing, so the link is pressed only when they are not.
    if (!access.showCustomNodes())
        clickAt(page->left()->customizeLink());
    clickAt(page->left()->selectCountryLink());
    ASSERT_TRUE(waitUntil([this] { return openDialog() != nullptr; }));
    saveScreenshot(window.get(), QStringLiteral("umbral_access_country_list"));
}

TEST(ScreenshotRefreshMenu, ClosedAndOpen)
{
    PageRefreshProvider::instance().reset();
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *menu = new RefreshMenu;
    column->addWidget(menu);
    column->addStretch();
    window.setStyleSheet(QStringLiteral("background: #f3f4f6;"));
    window.resize(360, 220);
    window.show();
    saveScreenshot(&window, QStringLiteral("refresh_menu"));

    clickAt(menu->dropdown());
    QAbstractItemView *list = menu->dropdown()->view();
    ASSERT_TRUE(waitUntil([list] { return list->isVisible(); }));
    QTest::qWait(50);
    // The list is a window of its own: drawn over the grab of the one beneath.
    QPixmap both = window.grab();
    QPainter painter(&both);
    // Turns the list's place on the screen into the window's own coordinates, which are those of
    // the grab. With the window at (100, 50) and the list at (110, 90), it is drawn at (10, 40).
    painter.drawPixmap(window.mapFromGlobal(list->window()->pos()), list->window()->grab());
    // The painter has to let go of the pixmap before it is saved.
    painter.end();
    // Saved directly because the picture is put together from two grabs instead of taken from one
    // widget. The directory macro must be a string literal, as it is joined to the file name at
    // compile time.
    both.save(QStringLiteral(VELTRANE_SCREENSHOT_DIR "/refresh_menu_open.png"));
}

} // namespace
