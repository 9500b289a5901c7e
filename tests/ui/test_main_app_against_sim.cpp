/*
 * Drives the whole application screen through its own widgets against a running daemon and checks
 * what a user would see. A test starts the daemon, shows the application and waits for the screen
 * it expects before touching it, because boot, sign-in and route changes arrive through the event
 * loop. Widgets are looked up afresh by type and accessible name, since a screen may be replaced
 * whenever the state changes. What is visible is then compared with the shared router, auth and
 * global state and with the daemon's own view of its routes.
 */
#include "integration/sim_fixture.h"

#include "app/components/account_menu.h"
#include "app/components/hover_container.h"
#include "app/components/layout_centered.h"
#include "app/components/nav_item_button.h"
#include "app/components/vt_button.h"
#include "app/components/vt_error_text.h"
#include "app/components/vt_input.h"
#include "app/components/vt_modal.h"
#include "app/main_app.h"
#include "app/screens/auth/auth_card.h"
#include "app/screens/auth/auth_screen.h"
#include "app/screens/auth/boot_error_card.h"
#include "app/screens/auth/loading_screen.h"
#include "app/screens/main_page/main_view.h"
#include "app/screens/main_page/settings/change_language_dialog.h"
#include "app/utils/message_bar.h"
#include "i18n/locale_settings.h"
#include "support/click_at.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

const std::string kAda = "ada@veltrane.example";

// The application's screen booting against the stand-in daemon, driven as a user would.
struct MainAppAgainstSim : SimFixture {
    // Null until showApp() runs, and owned here so that TearDown() can destroy it at a chosen
    // moment.
    std::unique_ptr<MainApp> app;

    void TearDown() override
    {
        // The widgets go first, so that neither the language reset nor the base teardown reaches a
        // live screen.
        app.reset();
        // The locale belongs to the process, so a test that ended in another language would change
        // the texts by which the next one finds its widgets.
        LocaleSettings::instance().setLocaleRaw(QStringLiteral("en"));
        SimFixture::TearDown();
    }

    void showApp()
    {
        app = std::make_unique<MainApp>();
        app->resize(600, 720);
        app->show();
    }

    // Returns the first visible descendant of type W, or nullptr. A given name must equal the
    // accessible name exactly, and that name is translated, so callers pass the text of the
    // language current at that moment. A widget under a hidden parent counts as not shown, because
    // isVisible() takes the ancestors into account.
    template <typename W> W *shown(const QString &name = {})
    {
        for (W *widget : app->findChildren<W *>())
            if (widget->isVisible() && (name.isEmpty() || widget->accessibleName() == name))
                return widget;
        return nullptr;
    }
    // Polls shown() until it finds a match or the wait gives up. Only a bool comes back, so
    // callers look the widget up again before using it.
    template <typename W> bool showsSoon(const QString &name = {})
    {
        return waitUntil([&] { return shown<W>(name) != nullptr; });
    }
    // The input has to be on screen already, so tests wait for its form first. Clearing makes the
    // text replace what was there, and keyClicks() sends one key event after another, as typing
    // would.
    void type(const char *label, const char *text)
    {
        QLineEdit *field = shown<VTInput>(QString::fromUtf8(label))->field();
        field->clear();
        QTest::keyClicks(field, QString::fromUtf8(text));
    }
    // Whether the side bar entry is shown with the given look; false while no side bar is shown.
    bool entryIs(const char *label, bool (NavItemButton::*look)() const)
    {
        NavItemButton *entry = shown<NavItemButton>(QString::fromUtf8(label));
        // `look` points to a const member such as isSelected or hasBadge, so one helper serves
        // both questions.
        return entry && (entry->*look)();
    }
    void tapEntry(const char *label)
    {
        NavItemButton *entry = shown<NavItemButton>(QString::fromUtf8(label));
        ASSERT_NE(entry, nullptr);
        clickAt(entry);
    }
    // Opens the account menu and picks its entry at `index`.
    void chooseFromMenu(int index)
    {
        // A fatal assertion in a helper returns from the helper alone; the failure is recorded but
        // the calling test goes on.
        ASSERT_NE(shown<MainView>(), nullptr);
        shown<MainView>()->topbar()->openMenu();
        AccountMenu *menu = app->findChild<AccountMenu *>();
        ASSERT_NE(menu, nullptr);
        // Rows count from 0 in the order findChildren() yields them: the tests use 1 for the
        // settings, 2 for the language, 3 for the bug report and 4 for signing out.
        clickAt(menu->panel()->findChildren<HoverContainer *>().at(index));
    }
    // Picks a language in the dialog open now.
    void chooseLanguage(int index)
    {
        ASSERT_TRUE(showsSoon<VTModal>());
        VTModal *dialog = shown<VTModal>();
        // The index is the row in the language list: 0 gives English, 1 German and 4 Italian in
        // the tests below.
        clickAt(dialog->findChildren<HoverContainer *>().at(index));
    }
    // Gives the text of the visible message bar. No bar, or a hidden one, reads as an empty
    // string, so tests can poll for a non-empty result.
    QString alert() const
    {
        auto *bar = app->findChild<MessageBar *>();
        return bar && bar->isVisible() ? bar->message() : QString();
    }
};

TEST_F(MainAppAgainstSim, BootWithNobodySignedInGoesFromLoadingToTheSignInForm)
{
    startDaemon();
    showApp();
    // Checked without a wait: the loading screen has to be there as soon as the window is shown.
    EXPECT_NE(shown<LoadingScreen>(), nullptr);
    ASSERT_TRUE(showsSoon<AuthCard>());
    EXPECT_EQ(shown<LoadingScreen>(), nullptr);
    EXPECT_EQ(router().currentRoute(), AppRoute::signin);
}

TEST_F(MainAppAgainstSim, SigningInOpensTheMainViewWithTheUserInTheTopBar)
{
    startDaemon();
    showApp();
    ASSERT_TRUE(showsSoon<AuthCard>());
    type("Your email", "ada@veltrane.example");
    type("Password", "analytical-engine");
    clickAt(shown<VTButton>(QStringLiteral("Login")));
    ASSERT_TRUE(showsSoon<MainView>());
    EXPECT_EQ(router().currentRoute(), AppRoute::umbralAccess);
    EXPECT_EQ(shown<AuthScreen>(), nullptr);
    VTTopbar *bar = shown<MainView>()->topbar();
    EXPECT_EQ(bar->userName(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(bar->planText(), QStringLiteral("Plan: ") + auth().user()->plan);
    EXPECT_TRUE(entryIs("Access", &NavItemButton::isSelected));
}

TEST_F(MainAppAgainstSim, AModeWithARouteUpIsNotLeftUntilTheRouteStops)
{
    // With a signed-in account in the daemon's state, boot leads straight to the main view and the
    // form is skipped.
    startDaemon(DaemonState {kAda, std::nullopt});
    showApp();
    ASSERT_TRUE(showsSoon<MainView>());
    // The route is started on the daemon's side, so the badge appears only once the application
    // has learned of it.
    const int routeId = m_daemon.startPrivacyRoute();
    ASSERT_TRUE(waitUntil([&] { return entryIs("Access", &NavItemButton::hasBadge); }));
    EXPECT_FALSE(entryIs("Services", &NavItemButton::hasBadge));

    tapEntry("Services");
    ASSERT_TRUE(waitUntil([&] { return !alert().isEmpty(); }));
    EXPECT_EQ(alert(), QStringLiteral("Please firstly disconnect"));
    EXPECT_EQ(router().currentRoute(), AppRoute::umbralAccess);
    EXPECT_TRUE(entryIs("Access", &NavItemButton::isSelected));

    m_daemon.stopRoute(routeId);
    // Waits for the application's own route table and not merely for the daemon, because a tap
    // before the table catches up would be refused again.
    ASSERT_TRUE(waitUntil([&] { return !global().routeTable().isAnyRouteActive(); }));
    // A QPointer turns null when its widget is destroyed, which is how the last check tells a
    // replaced screen from a hidden one.
    QPointer<QWidget> accessScreen = shown<MainView>()->content();
    tapEntry("Services");
    ASSERT_TRUE(waitUntil([&] { return entryIs("Services", &NavItemButton::isSelected); }));
    EXPECT_EQ(router().currentRoute(), AppRoute::umbralServices);
    // The mode screen is replaced by the new mode's own.
    EXPECT_TRUE(accessScreen.isNull());
}

TEST_F(MainAppAgainstSim, SigningOutWithARouteUpStopsItWaitsASecondAndShowsTheSignInForm)
{
    startDaemon(DaemonState {kAda, std::nullopt});
    showApp();
    ASSERT_TRUE(showsSoon<MainView>());
    const int routeId = m_daemon.startPrivacyRoute();
    ASSERT_TRUE(waitUntil([&] { return global().routeTable().isAnyRouteActive(); }));

    QElapsedTimer clock;
    clock.start();
    chooseFromMenu(4);
    ASSERT_TRUE(showsSoon<AuthCard>());
    // The bound lies 100 ms under the second named in the test, so a timer that fires slightly
    // early does not fail it.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(router().currentRoute(), AppRoute::signin);
    EXPECT_EQ(auth().status(), AuthStatus::loggedOut);
    // Comparing optionals lets both outcomes pass: a route the daemon no longer knows, and one
    // that is in another state.
    EXPECT_NE(m_daemon.routeStatus(routeId), std::optional<std::string>("ROUTE_ACTIVE"));
    EXPECT_EQ(shown<MainView>(), nullptr);
}

TEST_F(MainAppAgainstSim, ALostDaemonShowsWhyOnTheLoadingScreenUntilItIsBack)
{
    startDaemon(DaemonState {kAda, std::nullopt});
    showApp();
    ASSERT_TRUE(showsSoon<MainView>());
    stopDaemon();
    ASSERT_TRUE(showsSoon<BootErrorCard>());
    EXPECT_EQ(shown<MainView>(), nullptr);
    EXPECT_TRUE(shown<VTErrorText>()->text().startsWith(QStringLiteral("Error: ")));

    // Nothing in the test prompts the application to reconnect, and the main view returning
    // without a sign-in shows that the session survived.
    startDaemon(std::nullopt);
    EXPECT_TRUE(showsSoon<MainView>());
    EXPECT_EQ(shown<BootErrorCard>(), nullptr);
}

// The settings, a select dialog over them and the account menu over both: none outlives the view.
TEST_F(MainAppAgainstSim, ALostConnectionAndSigningOutCloseEveryDialogAndTheAccountMenu)
{
    const auto openEverything = [&] {
        chooseFromMenu(1);
        ASSERT_TRUE(showsSoon<VTModal>());
        // The language dialog and the menu are opened by direct calls, so no click has to reach a
        // widget lying under a dialog.
        showChangeLanguageDialog(shown<MainView>());
        shown<MainView>()->topbar()->openMenu();
        ASSERT_EQ(app->findChildren<VTModal *>().size(), 2);
        ASSERT_NE(shown<AccountMenu>(), nullptr);
    };
    // Dialogs must be gone from the widget tree, while the menu need only be out of sight.
    const auto nothingIsOpen = [&] { return app->findChildren<VTModal *>().isEmpty() && !shown<AccountMenu>(); };

    startDaemon(DaemonState {kAda, std::nullopt});
    showApp();
    ASSERT_TRUE(showsSoon<MainView>());
    openEverything();
    stopDaemon();
    ASSERT_TRUE(showsSoon<BootErrorCard>());
    EXPECT_TRUE(waitUntil(nothingIsOpen));

    startDaemon(std::nullopt);
    ASSERT_TRUE(showsSoon<MainView>());
    // No wait here: the new main view must not bring back anything that was open before the loss.
    EXPECT_TRUE(nothingIsOpen());
    openEverything();
    // The signal is emitted directly, so signing out is tried while both dialogs and the menu are
    // still open.
    emit shown<MainView>()->topbar()->menuChosen(VTTopbarItem::signOut);
    ASSERT_TRUE(showsSoon<AuthCard>());
    EXPECT_TRUE(waitUntil(nothingIsOpen));
}

TEST_F(MainAppAgainstSim, SettingsAndReportABugOpenTheirDialogs)
{
    startDaemon(DaemonState {kAda, std::nullopt});
    showApp();
    ASSERT_TRUE(showsSoon<MainView>());
    chooseFromMenu(1);
    ASSERT_TRUE(showsSoon<VTModal>());
    EXPECT_EQ(shown<VTModal>()->title(), QStringLiteral("Application settings"));
    VTModal::closeAll(app.get());
    // Without this wait the next lookup could find the settings dialog instead of the bug report.
    ASSERT_TRUE(waitUntil([&] { return shown<VTModal>() == nullptr; }));
    chooseFromMenu(3);
    ASSERT_TRUE(showsSoon<VTModal>());
    // No title is shown; the dialog is named for the menu entry that opened it.
    EXPECT_EQ(shown<VTModal>()->title(), QString());
    EXPECT_EQ(shown<VTModal>()->accessibleName(), QStringLiteral("Report a bug"));
}

TEST_F(MainAppAgainstSim, ChangingTheLanguageRetranslatesTheSignInFormAndTheMainView)
{
    startDaemon(DaemonState {kAda, std::nullopt});
    showApp();
    ASSERT_TRUE(showsSoon<MainView>());
    chooseFromMenu(2);
    chooseLanguage(1);
    const QString germanPlan = translate(u"app.plan_plan", {{QStringLiteral("plan"), auth().user()->plan}});
    // Guards the wait below, which would pass with nothing retranslated if both languages gave the
    // same text.
    ASSERT_NE(germanPlan, QStringLiteral("Plan: ") + auth().user()->plan);
    EXPECT_TRUE(waitUntil([&] {
        auto *view = shown<MainView>();
        return view && view->topbar()->planText() == germanPlan;
    }));
    EXPECT_EQ(VeltranePreferences::getLanguage(), QStringLiteral("de"));

    chooseFromMenu(4);
    ASSERT_TRUE(showsSoon<AuthCard>());
    EXPECT_NE(shown<VTButton>(translate(u"landing_page.login")), nullptr);
    clickAt(shown<LayoutCentered>()->languageLink());
    chooseLanguage(0);
    EXPECT_TRUE(showsSoon<VTButton>(QStringLiteral("Login")));
    EXPECT_TRUE(shown<LayoutCentered>()->footerText()->text().contains(QStringLiteral("Version")));
}

TEST_F(MainAppAgainstSim, ANewLanguageOnTheSignInScreenKeepsTheCardWithWhatWasTypedAndTheFocus)
{
    startDaemon();
    showApp();
    ASSERT_TRUE(showsSoon<AuthCard>());
    QPointer<AuthCard> card = shown<AuthCard>();
    type("Your email", "ada@veltrane.example");
    type("Password", "analytical-engine");
    QPointer<QLineEdit> password = shown<VTInput>(QStringLiteral("Password"))->field();
    password->setFocus();

    clickAt(shown<LayoutCentered>()->languageLink());
    chooseLanguage(4);
    ASSERT_TRUE(showsSoon<VTButton>(translate(u"landing_page.login")));
    EXPECT_TRUE(shown<LayoutCentered>()->footerText()->text().contains(QStringLiteral("Versione")));
    // The same object, not merely an equal card: a rebuilt card would have another address and
    // would have lost the typed text.
    EXPECT_EQ(shown<AuthCard>(), card.data());
    EXPECT_EQ(shown<VTInput>(translate(u"landing_page.your_email"))->text(), QStringLiteral("ada@veltrane.example"));
    EXPECT_EQ(card->password(), QStringLiteral("analytical-engine"));
    EXPECT_EQ(QApplication::focusWidget(), password.data());
}

} // namespace
