/*
 * Drives the whole desktop window through real key presses and clicks, and checks where the focus
 * goes, in what order, and what a screen reader is told at each stop. A test starts the daemon,
 * shows the window, then waits for the first screen before touching anything. The helpers keep no
 * focus of their own: they ask the application for its focused widget at each call, so every press
 * acts on whatever the previous one left focused. The last test uses the same fixture to measure
 * the layout at the smallest window size.
 */
#include "integration/sim_fixture.h"

#include "app/components/account_menu.h"
#include "app/components/hover_container.h"
#include "app/components/nav_item_button.h"
#include "app/components/vt_modal.h"
#include "app/main_app.h"
#include "app/main_app_on_desktop.h"
#include "app/screens/auth/auth_card.h"
#include "app/screens/main_page/main_view.h"
#include "i18n/locale_settings.h"
#include "support/click_at.h"
#include "totp.h"

#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QTest>

namespace {

const std::string kAda = "ada@veltrane.example";

// One stop of the keyboard's walk: what a screen reader is told about the focused control.
struct Stop {
    QString name;
    QAccessible::Role role;
};

// The application's window against the stand-in daemon, used with the keyboard alone.
struct KeyboardAgainstSim : SimFixture {
    std::unique_ptr<MainAppOnDesktop> window;

    // The window is destroyed before the base fixture is torn down, so no widget outlives what
    // SimFixture provides. The locale belongs to the whole process, and the tests look controls up
    // by their English names, so it is put back for the next test.
    void TearDown() override
    {
        window.reset();
        LocaleSettings::instance().setLocaleRaw(QStringLiteral("en"));
        SimFixture::TearDown();
    }

    void showWindow()
    {
        window = std::make_unique<MainAppOnDesktop>(new MainApp, [](int) {});
        window->show();
        // The application has no focus widget until one of its windows is active, so the helpers
        // depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Gives the first visible match among the window's descendants, or null. Qt counts a widget as
    // visible only when its ancestors are too, so instances on hidden pages are passed over.
    template <typename W> W *shown()
    {
        for (W *widget : window->findChildren<W *>())
            if (widget->isVisible())
                return widget;
        return nullptr;
    }
    template <typename W> bool showsSoon()
    {
        return waitUntil([&] { return shown<W>() != nullptr; });
    }
    static QWidget *focused() { return QApplication::focusWidget(); }
    static void press(Qt::Key key) { QTest::keyClick(focused(), key); }
    static void type(const QString &text) { QTest::keyClicks(focused(), text); }

    // Tabs on from the focused control until the focus comes round to it again.
    static QList<Stop> tabRound()
    {
        QList<Stop> stops;
        QWidget *start = focused();
        if (!start)
            return stops;
        // Each stop is recorded before Tab leaves it, so the start comes first and is not
        // repeated. With controls A, B and C, starting on A, three Tabs give A, B, C and leave the
        // focus on A, which lets callers type there straight away. The limit of 40 ends a walk
        // that never returns to its start.
        do {
            const QAccessibleInterface *control = QAccessible::queryAccessibleInterface(focused());
            stops.append({control->text(QAccessible::Name), control->role()});
            press(Qt::Key_Tab);
        } while (focused() != start && stops.size() < 40);
        return stops;
    }
    static QStringList namesOf(const QList<Stop> &stops)
    {
        QStringList names;
        for (const Stop &stop : stops)
            names << stop.name;
        return names;
    }
    // Every control the keyboard reaches tells a screen reader what it is and what it is called.
    static void expectRolesAndNames(const QList<Stop> &stops)
    {
        for (const Stop &stop : stops) {
            SCOPED_TRACE(stop.name.toStdString());
            EXPECT_FALSE(stop.name.isEmpty());
            // Client is the role Qt gives a plain widget, so it means the control has not said
            // what it is.
            EXPECT_NE(stop.role, QAccessible::Client);
            EXPECT_NE(stop.role, QAccessible::NoRole);
        }
    }
};

// Signing in as the second-factor account and using the main window with the keyboard alone.
TEST_F(KeyboardAgainstSim, EveryScreenIsWalkedInReadingOrderWithNamedControls)
{
    startDaemon();
    showWindow();
    ASSERT_TRUE(showsSoon<AuthCard>());
    // The card can be visible before its field has the focus, and the walk below must start on
    // that field to match the expected order.
    ASSERT_TRUE(waitUntil([&] { return focused() && focused()->accessibleName() == QStringLiteral("Your email"); }));
    const QList<Stop> signIn = tabRound();
    EXPECT_EQ(namesOf(signIn),
        (QStringList {QStringLiteral("Your email"), QStringLiteral("Password"), QStringLiteral("Show password"),
            QStringLiteral("Login"), QStringLiteral("Sign up"), QStringLiteral("Forgot your password?"),
            QStringLiteral("Use single sign-on"), QStringLiteral("Change language")}));
    expectRolesAndNames(signIn);

    type(QStringLiteral("grace@veltrane.example"));
    press(Qt::Key_Tab);
    type(QStringLiteral("compile-it-1952"));
    // Two Tabs are needed because "Show password" stands between the password field and "Login".
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused()->accessibleName(), QStringLiteral("Login"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return shown<AuthCard>() && shown<AuthCard>()->loginState() == LoginState::mfa; }));
    ASSERT_TRUE(
        waitUntil([&] { return focused() && focused()->accessibleName() == QStringLiteral("Enter 6-digit code"); }));
    const QList<Stop> code = tabRound();
    EXPECT_EQ(namesOf(code),
        (QStringList {QStringLiteral("Enter 6-digit code"), QStringLiteral("OK"), QStringLiteral("Change language")}));
    expectRolesAndNames(code);
    // The code depends on the current time, so it is computed after the walk, just before it is
    // sent.
    type(Totp::code(*Totp::decodeBase32(QStringLiteral("JBSWY3DPEHPK3PXP")), QDateTime::currentSecsSinceEpoch()));
    press(Qt::Key_Return);

    ASSERT_TRUE(showsSoon<MainView>());
    // Moves the focus to the plan control, where the expected order begins.
    press(Qt::Key_Tab);
    const QList<Stop> main = tabRound();
    // The shell's own controls come first; the mode screen's follow them and are walked by its own tests.
    EXPECT_EQ(namesOf(main).mid(0, 5),
        (QStringList {QStringLiteral("Plan: ") + auth().user()->plan, auth().user()->name, QStringLiteral("Access"),
            QStringLiteral("SP Access"), QStringLiteral("Services")}));
    expectRolesAndNames(main);

    while (focused()->accessibleName() != auth().user()->name)
        press(Qt::Key_Tab);
    press(Qt::Key_Space);
    ASSERT_NE(shown<AccountMenu>(), nullptr);
    const QList<Stop> menu = tabRound();
    EXPECT_EQ(namesOf(menu),
        (QStringList {QStringLiteral("My account"), QStringLiteral("Settings"), QStringLiteral("Change language"),
            QStringLiteral("Report a bug"), QStringLiteral("Sign out")}));
    expectRolesAndNames(menu);

    // The walk ended on "My account", so two steps down pass "Settings" and reach "Change
    // language". Enter here is the keypad key, while the sign-in form was sent with Return.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Enter);
    ASSERT_TRUE(showsSoon<VTModal>());
    const QList<Stop> languages = tabRound();
    EXPECT_EQ(languages.size(), 5);
    expectRolesAndNames(languages);
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shown<VTModal>(); }));
    // The menu entry that opened the dialog is no longer shown, so the focus has to go back one
    // step further, to the account button.
    EXPECT_EQ(focused()->accessibleName(), auth().user()->name);
}

// A click leaves the focus where it was; what the click opens must still give the focus back to
// the control that opened it, not to the first control of the window.
TEST_F(KeyboardAgainstSim, TheFocusReturnsToTheControlThatOpenedADialogOrAPage)
{
    startDaemon(DaemonState {kAda, std::nullopt});
    showWindow();
    ASSERT_TRUE(showsSoon<MainView>());
    VTTopbar *bar = shown<MainView>()->topbar();

    clickAt(bar->accountButton());
    ASSERT_NE(shown<AccountMenu>(), nullptr);
    clickAt(shown<AccountMenu>()->panel()->findChildren<HoverContainer *>().at(1));
    ASSERT_TRUE(showsSoon<VTModal>());
    // Shows that the dialog really took the focus, without which its return below would prove
    // nothing.
    EXPECT_TRUE(shown<VTModal>()->isAncestorOf(focused()));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shown<VTModal>(); }));
    EXPECT_EQ(focused(), bar->accountButton());

    NavItemButton *services = nullptr;
    for (NavItemButton *entry : window->findChildren<NavItemButton *>())
        if (entry->accessibleName() == QStringLiteral("Services"))
            services = entry;
    ASSERT_NE(services, nullptr);
    clickAt(services);
    ASSERT_TRUE(waitUntil([&] { return router().currentRoute() == AppRoute::umbralServices; }));
    // The focus may come back later than the route changes, so it gets a wait of its own.
    EXPECT_TRUE(waitUntil([&] { return focused() == services; }));
}

// Neither the top bar nor the sign-in card overlaps itself at the smallest size.
TEST_F(KeyboardAgainstSim, TheWindowShrinksNoFurtherThanItsScreensFit)
{
    startDaemon(DaemonState {kAda, std::nullopt});
    showWindow();
    ASSERT_TRUE(showsSoon<MainView>());
    window->resize(360, 480);
    QApplication::processEvents();

    EXPECT_GE(window->width(), 560);
    EXPECT_GE(window->height(), 640);
    VTTopbar *bar = shown<MainView>()->topbar();
    // Only direct children are searched, so a label nested inside one of the bar's buttons is not
    // taken for the logo.
    const QRect logo = bar->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly)->geometry();
    const QRect plan = bar->planButton()->geometry();
    const QRect account = bar->accountButton()->geometry();
    EXPECT_LE(logo.right(), plan.left());
    EXPECT_LE(plan.right(), account.left());
    EXPECT_LE(account.right(), bar->width());
    // Buttons could also avoid overlapping by being squeezed, so each must keep at least the width
    // it asks for.
    EXPECT_GE(plan.width(), bar->planButton()->sizeHint().width());
    EXPECT_GE(account.width(), bar->accountButton()->sizeHint().width());

    // Signs out while the window is still at its smallest, so the sign-in card is measured at that
    // size.
    emit bar->menuChosen(VTTopbarItem::signOut);
    ASSERT_TRUE(showsSoon<AuthCard>());
    QApplication::processEvents();
    const QWidget *card = shown<AuthCard>();
    EXPECT_GE(card->height(), card->minimumSizeHint().height());
    // A card too tall for its space could begin above the window's top edge, which would give a
    // negative y.
    EXPECT_GE(card->mapTo(window.get(), QPoint(0, 0)).y(), 0);
}

} // namespace
