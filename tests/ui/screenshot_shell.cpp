/*
 * Pictures the frames around the program's content, from the landing cards to the main layout,
 * with widgets built by hand and no daemon behind them. The fixture places one screen in the
 * window, and the tests change that screen through its setters between pictures. Because
 * saveScreenshot switches the language, the cards sit in frames that either retranslate the card
 * or build it again.
 */
#include "app/components/account_menu.h"
#include "app/components/layout_main.h"
#include "app/components/nav_item.h"
#include "app/components/vt_card.h"
#include "app/components/vt_loading_icon.h"
#include "app/components/vt_sidebar.h"
#include "app/components/vt_theme.h"
#include "app/components/vt_topbar.h"
#include "app/screens/auth/auth_card.h"
#include "app/screens/auth/boot_error_card.h"
#include "app/screens/auth/landing_background.h"
#include "app/screens/auth/landing_page_layout.h"
#include "app/screens/auth/need_to_upgrade_card.h"
#include "app/screens/main_page/settings/change_language_dialog.h"
#include "ui/landing_frames.h"
#include "ui/screenshot.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A 600 × 720 window, the size the program opens with.
struct ShellWindow : testing::Test {
    // The window is declared before the layout because members are initialised in that order, and
    // the layout needs the window as its parent. The window then owns the layout and the screen.
    QWidget window;
    QVBoxLayout *fill = new QVBoxLayout(&window);

    void show(QWidget *screen)
    {
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(screen);
        window.resize(600, 720);
        window.show();
        // The landing picture follows the first frame; the screenshots show it.
        LandingBackground::picture().waitForFinished();
    }
};

using ScreenshotShell = ShellWindow;

TEST_F(ScreenshotShell, LandingFrames)
{
    show(new LandingPageLayout(new VTLoadingIcon(36, QColor(Theme::darkBlue)), {}));
    saveScreenshot(&window, QStringLiteral("landing_loading"));
    // The dialog opens over the frame already shown, so this picture has both.
    showChangeLanguageDialog(&window);
    saveScreenshot(&window, QStringLiteral("landing_language_dialog"));
}

TEST_F(ScreenshotShell, LandingCards)
{
    // The function runs once for the first card and again at each change of language, so it has to
    // return a new card every time and must not hand out one it kept.
    show(rebuiltFrame([] {
        return new BootErrorCard(QStringLiteral("Cannot connect to the service. Please run this command in a terminal: "
                                                "sudo systemctl restart rarezudov"));
    }));
    saveScreenshot(&window, QStringLiteral("landing_boot_error"));
}

TEST_F(ScreenshotShell, UpgradeCard)
{
    show(rebuiltFrame([] {
        return new NeedToUpgradeCard(
            QStringLiteral("1.0.0"), QStringLiteral("1.2.0"), QStringLiteral("https://console.example/download"));
    }));
    saveScreenshot(&window, QStringLiteral("landing_upgrade_card"));
}

TEST_F(ScreenshotShell, SignInForms)
{
    // The sign-in handler just reports success; the pictured states come from the setters below.
    // The pointer stays usable throughout, because signInFrame keeps this one card and only
    // retranslates it.
    auto *card = new AuthCard([]() -> QCoro::Task<bool> { co_return true; });
    show(signInFrame(card));
    saveScreenshot(&window, QStringLiteral("signin_password"));
    card->setErrorText(QStringLiteral("Incorrect email or password."));
    saveScreenshot(&window, QStringLiteral("signin_password_error"));
    // All forms share the card, so the error is cleared before the busy picture. Busy is likewise
    // switched off before the form changes, or it would carry over into the next picture.
    card->setErrorText({});
    card->setBusy(true);
    saveScreenshot(&window, QStringLiteral("signin_password_busy"));
    card->setBusy(false);
    card->setLoginState(LoginState::sso);
    saveScreenshot(&window, QStringLiteral("signin_sso"));
    card->setBusy(true);
    saveScreenshot(&window, QStringLiteral("signin_sso_busy"));
    card->setBusy(false);
    card->setLoginState(LoginState::mfa);
    saveScreenshot(&window, QStringLiteral("signin_mfa"));
    card->setErrorText(QStringLiteral("Invalid code. Please try again"));
    saveScreenshot(&window, QStringLiteral("signin_mfa_error"));
}

TEST_F(ScreenshotShell, MainFrame)
{
    auto *topbar = new VTTopbar(false);
    topbar->setUserName(QStringLiteral("Demo User"));
    topbar->setPlanText(QStringLiteral("Plan: Business"));
    auto *sidebar = new VTSidebar;
    const QList<NavItem> items {
        {0, QStringLiteral("Access"), QStringLiteral(":/assets/icons/icon_bulb.png"), false},
        {1, QStringLiteral("SP Access"), QStringLiteral(":/assets/icons/icon_bulb.png"), false},
        {2, QStringLiteral("Services"), QStringLiteral(":/assets/icons/icon_ghost.png"), true},
    };
    sidebar->setItems(items, items[2]);
    auto *content = new QWidget;
    // A plain child widget paints no background by itself; with this set, it fills its area with
    // the palette's window colour, made white below.
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, Qt::white);
    content->setPalette(palette);
    show(new LayoutMain(topbar, sidebar, content));
    // show() has just set 600 × 720, so the wider size must come after it. saveScreenshot uses its
    // own two sizes and then returns to 1100, which is the width at which the menu opens.
    window.resize(1100, 720);
    saveScreenshot(&window, QStringLiteral("main_frame"));
    topbar->openMenu();
    saveScreenshot(&window, QStringLiteral("main_account_menu"));
}

} // namespace
