/*
 * Exercises the top bar, its account menu and the change-language dialog as live widgets in a
 * shown window, driven by simulated clicks and key presses. The menu and the dialog are looked up
 * or returned at run time and close through the event loop, so the tests hold them in guarded
 * pointers or search the window again, and wait until they are gone. Choices are observed from
 * outside, through signal spies on the bar, the process-wide locale settings and the stored
 * preference. The dialog tests need the preferences initialised before a row is picked.
 */
#include "app/components/account_menu.h"
#include "app/components/hover_container.h"
#include "app/components/layout_centered.h"
#include "app/components/vt_button.h"
#include "app/components/vt_input.h"
#include "app/components/vt_modal.h"
#include "app/components/vt_topbar.h"
#include "app/providers/veltrane_preferences.h"
#include "app/screens/main_page/settings/change_language_dialog.h"
#include "i18n/locale_settings.h"
#include "support/click_at.h"
#include "support/run_task.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The window is a plain member, so it lives until the fixture is destroyed and takes heap widgets
// laid out in it along. A widget a test puts on the stack with this window as parent dies first
// and leaves the parent's child list, so nothing is deleted twice.
struct Frame : testing::Test {
    QWidget window;

    void SetUp() override
    {
        window.resize(900, 600);
        window.show();
    }
    // The locale settings outlive each test, and tests here switch to French, German and Spanish;
    // without this reset the next test would start in the wrong language.
    void TearDown() override { LocaleSettings::instance().setLocaleRaw(QStringLiteral("en")); }
};

using TopbarAndMenu = Frame;
// The choice is remembered, so the dialog needs a place to store it.
struct LanguageDialog : Frame {
    // Each test gets its own directory, removed with the fixture, so a stored language cannot leak
    // into the next test.
    QTemporaryDir dir;

    void SetUp() override
    {
        // GoogleTest calls just the most derived SetUp, so the window is sized and shown only
        // because of this explicit call.
        Frame::SetUp();
        runTask(VeltranePreferences::init(dir.filePath(QStringLiteral("preferences.ini"))));
    }
};

TEST_F(TopbarAndMenu, HiddenBarKeepsNoHeight)
{
    VTTopbar bar(true);
    EXPECT_EQ(bar.maximumHeight(), 0);
}

TEST_F(TopbarAndMenu, MenuHangsFromTheBarsLowerRightCornerAndReportsTheChoice)
{
    // Zero margins and the stretch below keep the bar flush with the window's top and full width,
    // which lets the checks use the window's width and the bar's height as the corner's
    // coordinates. The events processed next apply the layout before anything is clicked.
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new VTTopbar(false);
    column->addWidget(bar);
    column->addStretch();
    QApplication::processEvents();
    QSignalSpy choices(bar, &VTTopbar::menuChosen);

    ASSERT_NE(bar->accountButton(), nullptr);
    clickAt(bar->accountButton());
    QPointer<AccountMenu> menu = window.findChild<AccountMenu *>();
    ASSERT_FALSE(menu.isNull());
    // QRect::topRight() gives the last pixel inside the rectangle, so one is added to get the true
    // edge. At 900 pixels wide the panel must end at x = 880, five pixels below the bar; after the
    // resize to 600 it must end at 580.
    EXPECT_EQ(menu->panel()->geometry().topRight() + QPoint(1, 0), QPoint(window.width() - 20, bar->height() + 5));

    // A narrower window keeps the menu hung from the same corner, where a click still finds it.
    window.resize(600, 600);
    EXPECT_EQ(menu->panel()->geometry().topRight() + QPoint(1, 0), QPoint(window.width() - 20, bar->height() + 5));

    const QList<HoverContainer *> entries = menu->panel()->findChildren<HoverContainer *>();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0]->height(), 48);
    // Entry 4 is the last of the five and stands for signing out; the spy's first argument carries
    // that choice.
    clickAt(entries[4]);
    ASSERT_EQ(choices.count(), 1);
    EXPECT_EQ(choices.at(0).at(0).value<VTTopbarItem>(), VTTopbarItem::signOut);
    EXPECT_TRUE(waitUntil([&] { return menu.isNull(); }));
}

TEST_F(TopbarAndMenu, MenuOpensWalksAndClosesByKeyboard)
{
    auto *column = new QVBoxLayout(&window);
    auto *bar = new VTTopbar(false);
    column->addWidget(bar);
    column->addStretch();
    // QApplication::focusWidget() is null while no window of the application is active, so every
    // key press below depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    bar->setUserName(QStringLiteral("Ada Lovelace"));
    QSignalSpy choices(bar, &VTTopbar::menuChosen);
    QAbstractButton *account = bar->accountButton();
    EXPECT_EQ(account->accessibleName(), QStringLiteral("Ada Lovelace"));
    account->setFocus(Qt::TabFocusReason);

    // Gives the position of the focused entry, -1 when the menu is open but the focus is
    // elsewhere, and -2 when there is no menu.
    const auto focused = [&]() -> int {
        const AccountMenu *menu = window.findChild<AccountMenu *>();
        return menu ? int(menu->panel()->findChildren<HoverContainer *>().indexOf(QApplication::focusWidget())) : -2;
    };
    QTest::keyClick(account, Qt::Key_Return);
    ASSERT_EQ(focused(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(focused(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(focused(), 1);
    // Up wraps at the top: from entry 1 the two presses go to 0 and then to 4.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(focused(), 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return window.findChild<AccountMenu *>() == nullptr; }));
    EXPECT_EQ(QApplication::focusWidget(), account);
    EXPECT_EQ(choices.count(), 0);

    QTest::keyClick(account, Qt::Key_Space);
    ASSERT_EQ(focused(), 0);
    // Tab steps through the entries as Down does, so two presses lead from 0 to 2, the language
    // entry. Key_Enter is the keypad's key, distinct from the Key_Return used above, and must
    // choose as well.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    ASSERT_EQ(choices.count(), 1);
    EXPECT_EQ(choices.at(0).at(0).value<VTTopbarItem>(), VTTopbarItem::changeLanguage);
}

TEST_F(TopbarAndMenu, ClickOutsideTheMenuClosesItWithoutAChoice)
{
    VTTopbar bar(false, &window);
    QSignalSpy choices(&bar, &VTTopbar::menuChosen);
    bar.openMenu();
    QPointer<AccountMenu> menu = window.findChild<AccountMenu *>();
    ASSERT_FALSE(menu.isNull());
    // In a 600-pixel-high window this is the point (5, 595), near the lower left; the click goes
    // to the menu widget itself rather than to an entry.
    clickAt(menu, QPoint(5, window.height() - 5));
    EXPECT_TRUE(waitUntil([&] { return menu.isNull(); }));
    EXPECT_EQ(choices.count(), 0);
}

TEST_F(TopbarAndMenu, PlanTextAndLogoReportClicks)
{
    VTTopbar bar(false, &window);
    // No layout manages this bar, and a child created after its parent was shown stays hidden, so
    // it needs both a size and show() before it can be clicked.
    bar.resize(900, 70);
    bar.show();
    bar.setPlanText(QStringLiteral("Plan: Business"));
    QSignalSpy plan(&bar, &VTTopbar::planClicked);
    QSignalSpy logo(&bar, &VTTopbar::logoClicked);
    for (QLabel *label : bar.findChildren<QLabel *>()) {
        if (label->accessibleName() == QStringLiteral("plan") || label->accessibleName() == QStringLiteral("logo"))
            clickAt(label);
    }
    EXPECT_EQ(plan.count(), 1);
    EXPECT_EQ(logo.count(), 1);
}

TEST_F(LanguageDialog, MarksTheCurrentLanguageAndMakesTheChoiceCurrent)
{
    LocaleSettings::instance().setLocaleRaw(QStringLiteral("fr"));
    QPointer<VTModal> dialog = showChangeLanguageDialog(&window);
    const QList<HoverContainer *> rows = dialog->findChildren<HoverContainer *>();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[3]->findChild<QLabel *>()->text(), QStringLiteral("Français"));
    EXPECT_TRUE(rows[3]->findChild<QLabel *>()->styleSheet().contains(QStringLiteral("#297dc8")));

    // The spy starts after the switch to French, so the single change it counts is the one made by
    // the click.
    QSignalSpy changes(&LocaleSettings::instance(), &LocaleSettings::localeChanged);
    clickAt(rows[1]);
    EXPECT_EQ(LocaleSettings::instance().currentLocale(), AppLocale::de);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(VeltranePreferences::getLanguage(), QStringLiteral("de"));
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); }));
}

// Tab and the arrows stay inside the dialog, typing reaches nothing behind it, Escape closes it and
// the focus goes back where it was.
TEST_F(LanguageDialog, HoldsTheKeyboardUntilEscapeThenGivesTheFocusBack)
{
    // The form gives the focus somewhere to escape to; with nothing focusable behind the dialog, a
    // leak would go unnoticed.
    auto *column = new QVBoxLayout(&window);
    auto *password = new VTInput(VTInputType::password, QStringLiteral("Password"));
    column->addWidget(password);
    column->addWidget(new VTButton(QStringLiteral("Login"), VTButtonType::primary));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    password->field()->setFocus();

    QPointer<VTModal> dialog = showChangeLanguageDialog(&window);
    const auto insideDialog = [&] { return dialog && dialog->isAncestorOf(QApplication::focusWidget()); };
    EXPECT_TRUE(insideDialog());
    // The first six keys all move forward, one more than there are language rows, so the focus has
    // to pass the last row; the later ones mix both directions. Each key goes to whatever holds
    // the focus at that moment.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab,
             Qt::Key_Backtab, Qt::Key_Up, Qt::Key_Tab}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_TRUE(insideDialog()) << "after key " << key;
    }
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    EXPECT_EQ(password->text(), QString());
    // Focus handed to the form behind by other means comes back.
    password->field()->setFocus();
    EXPECT_TRUE(insideDialog());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); }));
    EXPECT_EQ(QApplication::focusWidget(), password->field());
    EXPECT_EQ(LocaleSettings::instance().currentLocale(), AppLocale::en);
}

TEST_F(LanguageDialog, ARowIsChosenByKeyboard)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QPointer<VTModal> dialog = showChangeLanguageDialog(&window);
    const QList<HoverContainer *> rows = dialog->findChildren<HoverContainer *>();
    EXPECT_EQ(QApplication::focusWidget(), rows[0]);
    EXPECT_EQ(rows[2]->accessibleName(), QStringLiteral("Español"));
    // Two steps down from row 0 reach row 2, and Return picks it as a click would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(LocaleSettings::instance().currentLocale(), AppLocale::es);
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); }));
}

TEST_F(LanguageDialog, FooterOfTheCentredLayoutAsksForIt)
{
    LayoutCentered layout(new QWidget, new QWidget, QStringLiteral("Version 1.0.0"), &window);
    layout.resize(window.size());
    layout.show();
    QSignalSpy asked(&layout, &LayoutCentered::changeLanguageRequested);
    // The text ends in the separator because the language link after it is a widget of its own.
    EXPECT_EQ(layout.footerText()->text(), QStringLiteral("Version 1.0.0   |   "));
    clickAt(layout.languageLink());
    EXPECT_EQ(asked.count(), 1);
}

} // namespace
