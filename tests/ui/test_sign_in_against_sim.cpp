/*
 * Signs in through the real card, RPC client and Linux transport against a simulated daemon
 * running in the same process on a socket in a temporary directory. The fixture prepares the
 * accounts, starts the daemon, connects the client and catches opened web pages before it shows
 * the card. The tests then type and press by accessible name and wait for the card's signal, state
 * or error text.
 */
#include "app/components/vt_button.h"
#include "app/components/vt_error_text.h"
#include "app/components/vt_input.h"
#include "app/rpc_client/rpc_client.h"
#include "app/screens/auth/auth_card.h"
#include "runtime/rpc_desktop_linux.h"
#include "scenario.h"
#include "sim_daemon.h"
#include "support/click_at.h"
#include "support/run_task.h"
#include "support/url_catcher.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

// The sign-in card against the stand-in daemon with its built-in accounts, hosted in the test.
struct SignInAgainstSim : testing::Test {
    // Declared first and therefore destroyed last, after the daemon whose socket lies in it.
    QTemporaryDir dir;
    std::unique_ptr<SimDaemon> daemon;
    UrlCatcher browser;
    std::unique_ptr<AuthCard> card;
    // The web console the stand-in names, whose pages include the single sign-on page.
    std::string consoleUrl = "https://console.veltrane.example";

    void SetUp() override
    {
        Json scenario = Scenario::builtInJson();
        // Read during SetUp, so a derived fixture can still change the address in its constructor.
        scenario["consoleUrl"] = consoleUrl;
        scenario["testScenario"] = true;
        // Fixing the code lets the second-factor test know which one is accepted.
        scenario["fixedTestCode"] = "000000";
        for (Json &user : scenario["users"])
            if (user.contains("ssoPolls"))
                user["ssoPolls"] = 2;
        const QString socket = dir.filePath(QStringLiteral("daemon.sock"));
        daemon = std::make_unique<SimDaemon>(SimOptions {socket, {}, {}, {}}, Scenario::fromJson(scenario));
        // The daemon has to listen before the client connects. If it does not start, GoogleTest
        // skips the test body but still runs TearDown.
        ASSERT_TRUE(daemon->start());
        runTask(RPCClient::instance().start(std::make_shared<RPCTransportLinux>(socket)));
        // Pages the card opens go to the catcher's "open" slot, found by name, instead of to a
        // real browser. Plain http is caught too, so a page that should have been refused would be
        // recorded.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
        // Tells the card whether someone is signed in: a current user with an empty email counts
        // as nobody.
        card = std::make_unique<AuthCard>([]() -> QCoro::Task<bool> {
            co_return !(co_await RPCClient::instance().getCurrentUser()).email.isEmpty();
        });
        card->show();
    }
    void TearDown() override
    {
        // The card goes first because it uses the client, then the client, and the daemon last;
        // pending events run while the daemon still exists.
        card.reset();
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        RPCClient::instance().reset();
        QApplication::processEvents();
        daemon.reset();
    }

    // Handles pending events first, so a form the card has just switched to counts as visible.
    // Returns null when nothing matches, and the two helpers below use the result unchecked, so
    // they may name only widgets on screen.
    template <typename W> W *find(const char *name)
    {
        QApplication::processEvents();
        for (W *widget : card->findChildren<W *>())
            if (widget->isVisible() && widget->accessibleName() == QLatin1String(name))
                return widget;
        return nullptr;
    }
    void type(const char *label, const char *text)
    {
        QLineEdit *field = find<VTInput>(label)->field();
        field->clear();
        QTest::keyClicks(field, QString::fromUtf8(text));
    }
    void press(const char *label) { clickAt(find<VTButton>(label)); }
};

TEST_F(SignInAgainstSim, PasswordSignInAndAWrongPassword)
{
    QSignalSpy signedIn(card.get(), &AuthCard::signedIn);
    // The spaces around the address stay in the field for both attempts, and the second must still
    // sign in.
    type("Your email", " ada@veltrane.example ");
    type("Password", "not-the-password");
    press("Login");
    ASSERT_TRUE(waitUntil([&] { return !card->errorText().isEmpty(); }));
    EXPECT_EQ(signedIn.count(), 0);
    EXPECT_FALSE(card->isBusy());

    type("Password", "analytical-engine");
    // Typing alone has to clear the old error, before the next attempt is sent.
    EXPECT_TRUE(card->errorText().isEmpty());
    press("Login");
    EXPECT_TRUE(waitUntil([&] { return signedIn.count() == 1; }));
}

TEST_F(SignInAgainstSim, SecondFactorRejectsAWrongCodeThenSignsIn)
{
    QSignalSpy signedIn(card.get(), &AuthCard::signedIn);
    type("Your email", "grace@veltrane.example");
    type("Password", "compile-it-1952");
    press("Login");
    ASSERT_TRUE(waitUntil([&] { return card->loginState() == LoginState::mfa; }));
    type("Enter 6-digit code", "111111");
    press("OK");
    ASSERT_TRUE(waitUntil([&] { return !card->errorText().isEmpty(); }));
    EXPECT_EQ(card->errorText(), QStringLiteral("Invalid code. Please try again"));
    type("Enter 6-digit code", "000000");
    press("OK");
    EXPECT_TRUE(waitUntil([&] { return signedIn.count() == 1; }));
}

TEST_F(SignInAgainstSim, SingleSignOnFinishesAfterTheIdentityProvider)
{
    QSignalSpy signedIn(card.get(), &AuthCard::signedIn);
    press("Use single sign-on");
    type("Enter email", "alan@bletchley.example");
    press("Login");
    // Allows eight seconds, as the sign-in completes only after the daemon has been polled for the
    // identity provider's answer.
    ASSERT_TRUE(waitUntil([&] { return signedIn.count() == 1; }, std::chrono::seconds(8)));
    EXPECT_EQ(browser.seen.size(), 1);
}

// A single sign-on page that is no https address is not opened, nothing is awaited from it, and the
// form says so.
struct SignInAgainstPlainWebSim : SignInAgainstSim {
    SignInAgainstPlainWebSim() { consoleUrl = "http://console.veltrane.example"; }
};

TEST_F(SignInAgainstPlainWebSim, ASignOnPageThatIsNoHttpsAddressIsNotOpened)
{
    press("Use single sign-on");
    type("Enter email", "alan@bletchley.example");
    press("Login");
    const QString refused = QStringLiteral("Nothing was opened: the address is not a safe web address.");
    ASSERT_TRUE(waitUntil([&] {
        for (const VTErrorText *error : card->findChildren<VTErrorText *>())
            if (error->isVisible() && error->text() == refused)
                return true;
        return false;
    }));
    // Besides opening nothing, the card must stop its loading state so that the form can be used
    // again.
    EXPECT_TRUE(browser.seen.isEmpty());
    EXPECT_FALSE(find<VTButton>("Login")->isLoading());
}

} // namespace
