/*
 * Checks the message bar, the opening of web addresses and the modal dialogs on a bare window
 * instead of the whole application. Bars and dialogs become children of that window, so tests find
 * them with findChildren() and see them disappear once they are deleted. Alerts are drawn and
 * closed dialogs removed on a later turn of the event loop, which is why a call is often followed
 * by processEvents() or waitUntil(). A choice in a dialog, by contrast, is expected during the
 * click itself.
 */
#include "app/components/hover_container.h"
#include "app/components/select_dialog.h"
#include "app/components/vt_modal.h"
#include "app/utils/message_bar.h"
#include "app/utils/show_alert.h"
#include "i18n/locale_settings.h"
#include "runtime/open_url_in_browser.h"
#include "support/captured_stdout.h"
#include "support/click_at.h"
#include "support/run_task.h"
#include "support/url_catcher.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <functional>

#include <gtest/gtest.h>

namespace {

// One fixture under three suite names: the aliases below only group the tests in the output, and
// each test still gets a fresh window.
struct Window : testing::Test {
    QWidget window;

    void SetUp() override
    {
        window.resize(600, 720);
        window.show();
    }

    QList<MessageBar *> bars() const { return window.findChildren<MessageBar *>(); }
};

using Messages = Window;
using SelectDialog = Window;

TEST_F(Messages, SecondAlertReplacesTheFirst)
{
    showAlert(&window, QStringLiteral("first"));
    showAlert(&window, QStringLiteral("second"));
    ASSERT_TRUE(waitUntil([&] { return !bars().isEmpty(); }));
    // One more turn of the loop, so that a bar for the first alert arriving late would show up in
    // the count.
    QApplication::processEvents();
    ASSERT_EQ(bars().size(), 1);
    EXPECT_EQ(bars().front()->message(), QStringLiteral("second"));
    // QRect::bottom() is the last row inside the rectangle. In a window 720 high the last row is
    // 719, so the bar must end at 720 - 1 - 12 = 707, leaving 12 rows free beneath it.
    EXPECT_EQ(bars().front()->geometry().bottom(), window.height() - 1 - 12);
}

TEST_F(Messages, OkHidesTheBar)
{
    showAlert(&window, QStringLiteral("Error: boom"));
    ASSERT_TRUE(waitUntil([&] { return !bars().isEmpty(); }));
    QAbstractButton *ok = bars().front()->findChild<QAbstractButton *>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    clickAt(ok);
    EXPECT_TRUE(waitUntil([&] { return bars().isEmpty(); }));
}

TEST_F(Messages, AlertForAContextClosedBeforeItIsDrawnShowsNothing)
{
    auto *screen = new QWidget(&window);
    showAlert(screen, QStringLiteral("late"));
    // The context dies before the event loop has run, so a draw still pending must notice that its
    // widget is gone.
    delete screen;
    QApplication::processEvents();
    // A second turn covers work that the first one may have posted.
    QApplication::processEvents();
    EXPECT_TRUE(bars().isEmpty());
}

// Only a web page reaches the desktop: never a file, a share, a shell, a script or an option of the
// launcher, whatever the daemon names. A refused address is logged and reported to the caller.
TEST_F(Messages, OpenUrlHandsOnlyWebPagesToTheDesktop)
{
    // Covers the schemes used in the rows below, so an address wrongly let through is counted by
    // the catcher and starts no program on the machine running the tests.
    const QStringList schemes {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
        QStringLiteral("file"), QStringLiteral("smb"), QStringLiteral("ssh"), QStringLiteral("javascript")};
    UrlCatcher catcher;
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    struct Row {
        const char *address;
        WebSchemes schemes;
        bool opened;
    };
    const Row rows[] = {
        {"https://console.example/auth/signup", WebSchemes::httpsOnly, true},
        {"HTTPS://idp.example/saml?session=1", WebSchemes::httpsOnly, true},
        {"http://10.20.0.30:8080/", WebSchemes::httpOrHttps, true},
        {"http://[fd00::12]/", WebSchemes::httpOrHttps, true},
        {"http://10.20.0.30:8080/", WebSchemes::httpsOnly, false},
        {"smb://fileserver/share", WebSchemes::httpOrHttps, false},
        {"ssh://root@10.0.0.1", WebSchemes::httpOrHttps, false},
        {"file://localhost/etc/passwd", WebSchemes::httpOrHttps, false},
        {"///etc/passwd", WebSchemes::httpOrHttps, false},
        {"javascript:///alert(1)", WebSchemes::httpOrHttps, false},
        {"mailto:support@example.org", WebSchemes::httpOrHttps, false},
        {"--manual", WebSchemes::httpOrHttps, false},
        {"--help", WebSchemes::httpsOnly, false},
        {"https:relative/path", WebSchemes::httpsOnly, false},
        {"https://", WebSchemes::httpsOnly, false},
        {"", WebSchemes::httpsOnly, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.address);
        // The catcher keeps what it has seen across rows, so each row is judged by the growth: one
        // more if opened, none if refused.
        const qsizetype before = catcher.seen.size();
        // Created anew for each row, so the log text checked below comes from this address alone.
        CapturedStdout log;
        EXPECT_EQ(openUrlInBrowser(QString::fromUtf8(row.address), row.schemes), row.opened);
        EXPECT_EQ(catcher.seen.size(), before + (row.opened ? 1 : 0));
        EXPECT_EQ(log.text().contains(QStringLiteral("Not opening an address")), !row.opened);
    }
    // URL handlers are registered for the whole process and point at the local catcher, so they
    // must be removed before it goes out of scope.
    for (const QString &scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
    ASSERT_FALSE(catcher.seen.isEmpty());
    // The first row is an accepted one, so its address heads the list and shows that it was passed
    // on unchanged.
    EXPECT_EQ(catcher.seen.front(), QUrl(QStringLiteral("https://console.example/auth/signup")));
}

const QStringList languages {QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Español")};

TEST_F(SelectDialog, ClickingARowReportsItsIndexThenCloses)
{
    QList<int> chosen;
    QPointer<VTModal> dialog = showSelectDialog(
        &window, [&](int index) { chosen << index; }, languages, QStringLiteral("Change language"), 1);
    QApplication::processEvents();
    const QList<HoverContainer *> rows = dialog->findChildren<HoverContainer *>();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2]->findChild<QLabel *>()->text(), QStringLiteral("Español"));
    EXPECT_EQ(dialog->title(), QStringLiteral("Change language"));
    // The dialog fills the whole window and the visible card lies inside it, which lets the dialog
    // itself receive clicks beside the card.
    EXPECT_EQ(dialog->geometry(), window.rect());

    clickAt(rows[2]);
    // The index is checked straight after the click, while the closing below is waited for: the
    // report comes first.
    EXPECT_EQ(chosen, QList<int> {2});
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); }));
}

TEST_F(SelectDialog, MarksOnlyTheSelectedRow)
{
    QPointer<VTModal> dialog = showSelectDialog(
        &window, [](int) {}, languages, QStringLiteral("Change language"), 1);
    const QList<QLabel *> labels = dialog->findChildren<HoverContainer *>()[1]->findChildren<QLabel *>();
    // The row holds a single label, so the selection shows in the text colour and not in an extra
    // mark.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_TRUE(labels[0]->styleSheet().contains(QStringLiteral("#297dc8")));
    EXPECT_TRUE(dialog->findChildren<HoverContainer *>()[0]->findChild<QLabel *>()->styleSheet().contains(
        QStringLiteral("#142255")));
    dialog->reject();
}

TEST_F(SelectDialog, DismissingOutsideTheCardChoosesNothing)
{
    int calls = 0;
    QPointer<VTModal> dialog = showSelectDialog(
        &window, [&](int) { ++calls; }, languages, QStringLiteral("Change language"));
    QApplication::processEvents();
    // A point 5 pixels from the top left corner of the dialog, inside the dialog but outside its
    // card.
    clickAt(dialog, QPoint(5, 5));
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); }));
    EXPECT_EQ(calls, 0);
}

TEST_F(SelectDialog, EscapeDismissesWithoutAChoice)
{
    int calls = 0;
    QPointer<VTModal> dialog = showSelectDialog(
        &window, [&](int) { ++calls; }, languages, QStringLiteral("Change language"));
    QApplication::processEvents();
    // The key goes to whichever widget has the focus, so this also depends on the dialog having
    // taken it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); }));
    EXPECT_EQ(calls, 0);
}

TEST_F(SelectDialog, GivesTheFocusBackWhereItWasHoweverItCloses)
{
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    first->show();
    second->show();
    // Keyboard focus exists only in an active window; without this wait focusWidget() could be
    // null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const std::function<void(VTModal *)> closings[] = {
        [](VTModal *dialog) { clickAt(dialog->findChildren<HoverContainer *>()[1]); },
        [](VTModal *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
    };
    for (const auto &close : closings) {
        // Starting from the second field shows that the focus returns to its former place and not
        // just to the first field available.
        second->setFocus();
        QPointer<VTModal> dialog = showSelectDialog(
            &window, [](int) {}, languages, QStringLiteral("Change language"));
        QApplication::processEvents();
        // Had the dialog never taken the focus, the final check would pass without anything being
        // given back.
        ASSERT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
        close(dialog);
        ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));
        EXPECT_EQ(QApplication::focusWidget(), second);
    }
}

TEST_F(SelectDialog, HandlerThatClosesEveryDialogLeavesNothingBehind)
{
    QPointer<VTModal> outer
        = new VTModal(QStringLiteral("Application settings"), new QLabel(QStringLiteral("x")), &window);
    outer->show();
    // The handler runs inside the list's own click and closes the list together with the dialog
    // under it, so the usual closing after a choice meets a dialog already on its way out.
    QPointer<VTModal> list = showSelectDialog(
        &window, [&](int) { VTModal::closeAll(&window); }, languages, QStringLiteral("Port"));
    QApplication::processEvents();
    clickAt(list->findChildren<HoverContainer *>()[0]);
    EXPECT_TRUE(waitUntil([&] { return outer.isNull() && list.isNull(); }));
}

// A dialog named by a key of the translation table follows a change of language, as the screen
// below it does; a title the caller computed is its own and stays.
TEST_F(Window, DialogTitleByKeyFollowsTheLanguageAndAComputedOneStays)
{
    auto *byKey = new VTModal(VTModal::TitleKey {u"settings.application_settings"}, new QWidget, &window);
    auto *computed = new VTModal(QStringLiteral("Port 8080"), new QWidget, &window);
    byKey->show();
    computed->show();
    // Reads the label drawn on the card, so the heading the user sees is checked apart from the
    // value title() returns.
    const auto heading = [](VTModal *dialog) { return dialog->card()->findChild<QLabel *>()->text(); };
    ASSERT_EQ(heading(byKey), QStringLiteral("Application settings"));

    LocaleSettings::instance().setLocaleRaw(QStringLiteral("de"));
    const QString german = QStringLiteral("Anwendungseinstellungen");
    EXPECT_EQ(byKey->title(), german);
    EXPECT_EQ(heading(byKey), german);
    EXPECT_EQ(byKey->accessibleName(), german);
    EXPECT_EQ(computed->title(), QStringLiteral("Port 8080"));
    EXPECT_EQ(heading(computed), QStringLiteral("Port 8080"));

    // Checks the way back, and also restores the language for later tests, since the locale is
    // shared by the process.
    LocaleSettings::instance().setLocaleRaw(QStringLiteral("en"));
    EXPECT_EQ(heading(byKey), QStringLiteral("Application settings"));
}

} // namespace
