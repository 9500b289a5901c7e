/*
 * Builds a sign-in frame and a main frame in one window, moves the keyboard focus through them and
 * saves a picture at each stop. Focus travels by simulated Tab presses, or is placed on a starting
 * control with the Tab reason. Each run of presses counts from where the last one ended, so the
 * steps depend on their order, and a control added to or taken out of the tab chain shifts the
 * pictures after it.
 */
#include "app/components/account_menu.h"
#include "app/components/hover_container.h"
#include "app/components/layout_main.h"
#include "app/components/nav_item.h"
#include "app/components/nav_item_button.h"
#include "app/components/vt_button.h"
#include "app/components/vt_sidebar.h"
#include "app/components/vt_topbar.h"
#include "app/screens/auth/auth_card.h"
#include "app/screens/auth/landing_page_layout.h"
#include "app/screens/main_page/settings/change_language_dialog.h"
#include "ui/landing_frames.h"
#include "ui/screenshot.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The keyboard's marks: each screen with the focus somewhere a keyboard user put it.
struct ScreenshotKeyboard : testing::Test {
    QWidget window;
    // Declared after the window because the initialiser installs the layout on it; the window then
    // owns the layout and the screens added to it.
    QVBoxLayout *fill = new QVBoxLayout(&window);

    // Waits for the window to become active, since the key presses that follow go to the
    // application's focus widget. A failed ASSERT returns from this function only, not from the
    // test that called it.
    void show(QWidget *screen, QSize size)
    {
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(screen);
        window.resize(size);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Asks for the focus widget again on each round, as every press may have moved it. Something
    // must hold the focus when this is called.
    static void tab(int times)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
};

TEST_F(ScreenshotKeyboard, SignInFocusMarks)
{
    auto *card = new AuthCard([]() -> QCoro::Task<bool> { co_return true; });
    show(signInFrame(card), {600, 720});
    saveScreenshot(&window, QStringLiteral("keyboard_signin_first_field"));
    // The presses add up: from the first field the pictures are taken after 2, 3, 4 and 7 tabs.
    tab(2);
    saveScreenshot(&window, QStringLiteral("keyboard_signin_eye"));
    tab(1);
    saveScreenshot(&window, QStringLiteral("keyboard_signin_login"));
    tab(1);
    saveScreenshot(&window, QStringLiteral("keyboard_signin_link"));
    tab(3);
    saveScreenshot(&window, QStringLiteral("keyboard_signin_footer_link"));
    showChangeLanguageDialog(&window);
    tab(2);
    saveScreenshot(&window, QStringLiteral("keyboard_language_dialog"));
}

TEST_F(ScreenshotKeyboard, MainFrameFocusMarks)
{
    auto *topbar = new VTTopbar(false);
    topbar->setUserName(QStringLiteral("Grace Hopper"));
    topbar->setPlanText(QStringLiteral("Plan: Business"));
    auto *sidebar = new VTSidebar;
    const QList<NavItem> items {
        {0, QStringLiteral("Access"), QStringLiteral(":/assets/icons/icon_bulb.png"), false},
        {1, QStringLiteral("SP Access"), QStringLiteral(":/assets/icons/icon_bulb.png"), false},
        {2, QStringLiteral("Services"), QStringLiteral(":/assets/icons/icon_ghost.png"), true},
    };
    sidebar->setItems(items, items[0]);
    auto *content = new QWidget;
    // A plain child widget paints no background by itself; with this flag it fills its area with
    // the palette's Window colour, set to white below.
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, Qt::white);
    content->setPalette(palette);
    show(new LayoutMain(topbar, sidebar, content), {560, 640});
    // Starts from a known control instead of tabbing there from the top; the Tab reason tells the
    // button that the focus came from the keyboard.
    topbar->planButton()->setFocus(Qt::TabFocusReason);
    saveScreenshot(&window, QStringLiteral("keyboard_main_plan_smallest_window"));
    tab(3);
    saveScreenshot(&window, QStringLiteral("keyboard_main_side_bar_entry"));
    topbar->accountButton()->setFocus(Qt::TabFocusReason);
    // Return goes to the account button by name, but Down goes to whatever holds the focus
    // afterwards, so it follows the focus into a menu that took it.
    QTest::keyClick(topbar->accountButton(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    saveScreenshot(&window, QStringLiteral("keyboard_main_account_menu"));
}

} // namespace
