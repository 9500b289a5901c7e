/*
 * Drives the sign-in card with clicks and key presses and checks what it sends, shows and signals.
 * A test first queues replies under a procedure's name, then types and presses; the request goes
 * through the RPC client to the line server, whose handler records it and writes back the first
 * reply queued for that procedure. The test then waits for the card to reach the expected state
 * and reads the recorded requests, or the URLs caught in place of a browser. The RPC client, the
 * locale and the https handler belong to the whole process, so the fixture's teardown resets them
 * for the next test.
 */
#include "app/components/vt_button.h"
#include "app/components/vt_error_text.h"
#include "app/components/vt_input.h"
#include "app/rpc_client/rpc_client.h"
#include "app/screens/auth/auth_card.h"
#include "config/config.h"
#include "i18n/locale_settings.h"
#include "runtime/rpc_desktop_linux.h"
#include "support/click_at.h"
#include "support/line_server.h"
#include "support/run_task.h"
#include "support/url_catcher.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>

namespace {

using Json = nlohmann::ordered_json;

// Without a message the key is left out rather than set to null, so a test can choose between the
// platform's own words and the text the card has for the code.
Json platformError(const char *code, const char *message = nullptr)
{
    // A brace list of pairs that start with a string becomes a JSON object, which is why the
    // message can be added by key below.
    Json data {{"platform_code", code}};
    if (message)
        data["message"] = message;
    return {{"errorClass", "platform"}, {"data", data}};
}

Json answer(Json data)
{
    return {{"data", std::move(data)}};
}

// The sign-in card against a daemon double that answers each procedure from a queue the test fills;
// a request with nothing queued stays unanswered.
struct SignInFlows : testing::Test {
    LineServer server;
    // Keyed by procedure name. Replies are taken from the front, so two queued replies answer the
    // first and the second request in that order.
    std::map<std::string, QList<Json>> answers;
    // In order of arrival, including requests that got no reply.
    QList<Json> requests;
    // What the card's user-loading callback returns. It is read when the callback runs, so a test
    // may still change it after SetUp.
    bool userLoads = true;
    int reloads = 0;
    UrlCatcher browser;
    // Built once the client is connected, and destroyed in TearDown while the rest of the fixture
    // is still there.
    std::unique_ptr<AuthCard> card;

    // The line handler is in place before the client starts, and the connection stands before the
    // card exists. A failed assertion here skips the test body but not TearDown, where resetting
    // the empty card pointer does nothing.
    void SetUp() override
    {
        server.onLine([this](const QByteArray &line) {
            const Json request = Json::parse(line.toStdString());
            requests << request;
            // Indexing the map creates an empty queue for a procedure the test did not mention,
            // which then counts as nothing queued.
            QList<Json> &queue = answers[request["procedure"].get<std::string>()];
            if (queue.isEmpty())
                return;
            // The request's own reqId goes back with the reply to tie the two together. The update
            // adds the queued keys at the top level: a refusal gives reqId, type, errorClass and
            // data.
            Json reply {{"reqId", request["reqId"]}, {"type", "procedure"}};
            reply.update(queue.takeFirst());
            // The newline ends the message. dump() without an indent stays on one line and escapes
            // line breaks inside strings, so the reply cannot be split.
            server.write(QByteArray::fromStdString(reply.dump()) + '\n');
        });
        runTask(RPCClient::instance().start(std::make_shared<RPCTransportLinux>(server.path())));
        ASSERT_TRUE(waitUntil([&] { return server.connected(); }));
        // Qt now calls the catcher's open slot for https URLs instead of starting a browser. Other
        // schemes are not caught.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        card = std::make_unique<AuthCard>([this]() -> QCoro::Task<bool> {
            ++reloads;
            co_return userLoads;
        });
        card->show();
    }
    // The card goes first, as its callback writes to this fixture. The URL handler has to go
    // before the catcher dies with the fixture, because Qt keeps a pointer to it. The last round
    // of events runs while the members still exist.
    void TearDown() override
    {
        card.reset();
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // The tests look widgets up by their English labels, so a language set by one test must
        // not reach the next.
        LocaleSettings::instance().setLocaleRaw(QStringLiteral("en"));
        RPCClient::instance().reset();
        QApplication::processEvents();
    }

    // Gives the first visible widget of the type whose accessible name is exactly this one, or
    // null. Hidden widgets are passed over so that a name means the form on screen, and pending
    // events run first so that a form just switched to has appeared. After a language change the
    // name has to be the translated one.
    template <typename W> W *find(const QString &name)
    {
        QApplication::processEvents();
        for (W *widget : card->findChildren<W *>())
            if (widget->isVisible() && widget->accessibleName() == name)
                return widget;
        return nullptr;
    }
    // Sends key events instead of setting the text, so the card notices an edit as it would from a
    // user.
    void type(const char *label, const QString &text)
    {
        QTest::keyClicks(find<VTInput>(QLatin1String(label))->field(), text);
    }
    void press(const QString &label) { clickAt(find<VTButton>(label)); }
    // For plain English labels. The Latin-1 string converts to a QString, so this ends in the
    // overload above, which also takes translated labels.
    void press(const char *label) { press(QLatin1String(label)); }
    // The error shown above the form, empty when none is.
    QString shownError()
    {
        // Looks at the widgets instead of asking the card, so an error the card reports but does
        // not display is noticed.
        QApplication::processEvents();
        for (const VTErrorText *error : card->findChildren<VTErrorText *>())
            if (error->isVisible())
                return error->text();
        return QString();
    }
    void changeLanguage(const char *code)
    {
        // The locale has to change first, since the card takes its new texts from it when told to
        // retranslate.
        LocaleSettings::instance().setLocaleRaw(QLatin1String(code));
        card->retranslate();
    }
    QList<Json> sent(const char *procedure) const
    {
        QList<Json> matching;
        for (const Json &request : requests)
            if (request["procedure"] == procedure)
                matching << request;
        return matching;
    }
    // Holds as soon as the card is not busy, so it is of use after a press that has already made
    // the card busy. False means the wait ran out.
    bool idle()
    {
        return waitUntil([&] { return !card->isBusy(); });
    }
};

TEST_F(SignInFlows, PasswordSignInSendsTheEmailTrimmedAndThePasswordAsTyped)
{
    answers["do_platform_user_login"] = {answer({{"value", "token"}})};
    QSignalSpy signedIn(card.get(), &AuthCard::signedIn);
    // Two spaces before and one after the address must be gone from the request, while the spaces
    // around the password below are part of it and must arrive.
    type("Your email", QStringLiteral("  ada@veltrane.example "));
    type("Password", QStringLiteral(" analytical engine "));
    press("Login");
    ASSERT_TRUE(waitUntil([&] { return signedIn.count() == 1; }));
    const QList<Json> logins = sent("do_platform_user_login");
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins[0]["data"]["email"], "ada@veltrane.example");
    EXPECT_EQ(logins[0]["data"]["password"], " analytical engine ");
    // The token alone does not finish the sign-in: the card also runs the user-loading callback,
    // once.
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(card->isBusy());
}

TEST_F(SignInFlows, RefusedPasswordShowsThePlatformsTextUntilTheUserTypes)
{
    // The same code with and without a message: the platform's words win when there are some,
    // otherwise the card has its own text.
    const struct {
        Json reply;
        const char *shown;
    } rows[] = {
        {platformError("ERR_USER_EMAIL_PASSWORD_INCORRECT", "Wrong credentials"), "Wrong credentials"},
        {platformError("ERR_USER_EMAIL_PASSWORD_INCORRECT"), "Incorrect email or password."},
    };
    for (const auto &row : rows) {
        answers["do_platform_user_login"] = {row.reply};
        type("Password", QStringLiteral("x"));
        press("Login");
        ASSERT_TRUE(idle());
        EXPECT_EQ(card->errorText(), QLatin1String(row.shown));
        EXPECT_EQ(card->loginState(), LoginState::password);
        // One character in a field is enough to clear the error, even in the field that was not
        // typed in before. The next row therefore starts without an error on the same card.
        type("Your email", QStringLiteral("a"));
        EXPECT_TRUE(card->errorText().isEmpty());
    }
}

// Login stays where the keyboard left it while it waits: Enter does nothing more, and once the
// refusal is in, Enter tries again and Shift+Tab goes back to the password field.
TEST_F(SignInFlows, AKeyboardUserKeepsTheFocusOnLoginWhileItWaitsAndGoesOnFromThere)
{
    // Qt reports no focus widget while no window of the application is active, and the keys below
    // are sent to that widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(card.get()));
    // Asked anew at each call, so a key goes to wherever the previous one left the focus.
    const auto focused = [] { return QApplication::focusWidget(); };
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(focused(), key, modifiers);
    };
    // The test has not set a focus: the card has to have put it in an input by itself.
    QTest::keyClicks(focused(), QStringLiteral("ada@veltrane.example"));
    VTButton *login = find<VTButton>(QStringLiteral("Login"));
    // The limit ends the loop if Tab does not lead to Login, and the assertion below then fails.
    // How many stops lie between is left open.
    for (int tabs = 0; focused() != login && tabs < 5; ++tabs)
        press(Qt::Key_Tab);
    ASSERT_EQ(focused(), login);

    press(Qt::Key_Return);
    // Nothing is queued for this procedure, so the request stays open and the card stays busy for
    // the checks that follow.
    ASSERT_TRUE(waitUntil([&] { return sent("do_platform_user_login").size() == 1; }));
    EXPECT_TRUE(card->isBusy());
    EXPECT_EQ(focused(), login);
    press(Qt::Key_Return);
    press(Qt::Key_Space);
    // Gives a wrongly sent second request a chance to come in before the count is taken.
    QApplication::processEvents();
    EXPECT_EQ(sent("do_platform_user_login").size(), 1);

    // The queue is read when a request arrives, so filling it now would not answer the open one.
    // The refusal is written by hand with that request's reqId.
    Json refusal {{"reqId", requests.last()["reqId"]}, {"type", "procedure"}};
    refusal.update(platformError("ERR_USER_EMAIL_PASSWORD_INCORRECT"));
    server.write(QByteArray::fromStdString(refusal.dump()) + '\n');
    ASSERT_TRUE(idle());
    EXPECT_EQ(focused(), login);
    answers["do_platform_user_login"] = {platformError("ERR_USER_EMAIL_PASSWORD_INCORRECT")};
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return sent("do_platform_user_login").size() == 2; }));
    ASSERT_TRUE(idle());
    press(Qt::Key_Tab, Qt::ShiftModifier);
    // The focus sits on the line edit inside the input component, not on the component itself.
    EXPECT_TRUE(find<VTInput>(QStringLiteral("Password"))->isAncestorOf(focused()));
}

TEST_F(SignInFlows, ARefusalShownFollowsANewLanguageUnlessThePlatformWroteIt)
{
    const struct {
        LoginState form;
        const char *procedure;
        Json reply;
        // Of the text shown; none for the platform's own words.
        const char16_t *key;
        const char *platformWords;
    } rows[] = {
        {LoginState::password, "do_platform_user_login", platformError("ERR_USER_EMAIL_PASSWORD_INCORRECT"),
            u"error.incorrect_email_or_password", nullptr},
        {LoginState::password, "do_platform_user_login",
            platformError("ERR_USER_EMAIL_PASSWORD_INCORRECT", "Wrong credentials"), nullptr, "Wrong credentials"},
        {LoginState::sso, "do_platform_user_sso_login", platformError("ERR_SSO_NOT_CONFIGURED"),
            u"landing_page.sso.your_email_is_not_configured_to_use_sso", nullptr},
    };
    // The rows share one card, and the row before left the language German. English comes back
    // before the form is chosen, because Login is looked up by its English name.
    for (const auto &row : rows) {
        LocaleSettings::instance().setLocaleRaw(QStringLiteral("en"));
        card->setLoginState(row.form);
        answers[row.procedure] = {row.reply};
        // Nothing was typed: the card sends the request with empty fields too and leaves the
        // refusal to the platform.
        press("Login");
        ASSERT_TRUE(idle());

        changeLanguage("de");
        // Looked up after the language change, so a keyed text is expected in German, while the
        // platform's words stay as they were sent.
        const QString expected = row.key ? translate(row.key) : QLatin1String(row.platformWords);
        EXPECT_EQ(card->errorText(), expected);
        EXPECT_EQ(shownError(), expected);
        EXPECT_EQ(card->loginState(), row.form);
    }
}

TEST_F(SignInFlows, TheCodeFormKeepsItsCodeAndItsErrorInANewLanguageAndStillSendsIt)
{
    answers["do_platform_user_login"] = {answer({{"mfaId", "challenge-7"}, {"mfaTypes", {"totp"}}})};
    // The first code is refused and the second accepted, so pressing OK twice with the same code
    // covers both.
    answers["do_platform_user_response_mfa"] = {platformError("ERR_MFA_INVALID", "nope"), answer({{"value", "t"}})};
    QSignalSpy signedIn(card.get(), &AuthCard::signedIn);
    press("Login");
    ASSERT_TRUE(waitUntil([&] { return card->loginState() == LoginState::mfa; }));
    type("Enter 6-digit code", QStringLiteral("123456"));
    press("OK");
    ASSERT_TRUE(waitUntil([&] { return !card->errorText().isEmpty(); }));

    changeLanguage("it");
    EXPECT_EQ(card->loginState(), LoginState::mfa);
    // The platform's "nope" is not shown. For a wrong code the card uses its own text, unlike for
    // a wrong password, and so it can follow the language.
    EXPECT_EQ(shownError(), translate(u"landing_page.mfa.invalid_code_please_try_again"));
    // The field now goes by its Italian name, as does the OK button below.
    VTInput *code = find<VTInput>(translate(u"landing_page.mfa.enter_6digit_code"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->text(), QStringLiteral("123456"));

    press(translate(u"common.ok"));
    ASSERT_TRUE(waitUntil([&] { return signedIn.count() == 1; }));
    const QList<Json> codes = sent("do_platform_user_response_mfa");
    ASSERT_EQ(codes.size(), 2);
    // The challenge came with the login answer and has to outlive both the refusal and the
    // language change.
    EXPECT_EQ(codes[1]["data"]["mfaId"], "challenge-7");
    EXPECT_EQ(codes[1]["data"]["mfaResponse"], "123456");
}

TEST_F(SignInFlows, SecondFactorDemandLeadsToTheCodeFormAndAWrongCodeKeepsIt)
{
    answers["do_platform_user_login"] = {answer({{"mfaId", "challenge-7"}, {"mfaTypes", {"totp"}}})};
    answers["do_platform_user_response_mfa"] = {platformError("ERR_MFA_INVALID", "nope"), answer({{"value", "t"}})};
    QSignalSpy signedIn(card.get(), &AuthCard::signedIn);
    type("Your email", QStringLiteral("grace@veltrane.example"));
    type("Password", QStringLiteral("compile-it-1952"));
    press("Login");
    ASSERT_TRUE(waitUntil([&] { return card->loginState() == LoginState::mfa; }));
    // Being asked for a second factor is a step of the sign-in and not a failure, and the card has
    // to be free again to take the code.
    EXPECT_TRUE(card->errorText().isEmpty());
    EXPECT_FALSE(card->isBusy());

    type("Enter 6-digit code", QStringLiteral(" 000000"));
    press("OK");
    ASSERT_TRUE(waitUntil([&] { return !card->errorText().isEmpty(); }));
    EXPECT_EQ(card->errorText(), QStringLiteral("Invalid code. Please try again"));
    EXPECT_EQ(card->loginState(), LoginState::mfa);
    // The space typed before the code is not part of it. The code also stays after the refusal, so
    // the second OK sends it again without retyping.
    EXPECT_EQ(card->code(), QStringLiteral("000000"));

    press("OK");
    ASSERT_TRUE(waitUntil([&] { return signedIn.count() == 1; }));
    const QList<Json> codes = sent("do_platform_user_response_mfa");
    ASSERT_EQ(codes.size(), 2);
    EXPECT_EQ(codes[1]["data"]["mfaId"], "challenge-7");
    EXPECT_EQ(codes[1]["data"]["mfaResponse"], "000000");
}

TEST_F(SignInFlows, ExpiredSecondFactorStartsOverWithEmptyPasswordAndCode)
{
    answers["do_platform_user_login"] = {answer({{"mfaId", "challenge-7"}, {"mfaTypes", {"totp"}}})};
    answers["do_platform_user_response_mfa"] = {platformError("ERR_MFA_EXPIRED")};
    type("Your email", QStringLiteral("grace@veltrane.example"));
    type("Password", QStringLiteral("compile-it-1952"));
    press("Login");
    ASSERT_TRUE(waitUntil([&] { return card->loginState() == LoginState::mfa; }));
    type("Enter 6-digit code", QStringLiteral("123456"));
    press("OK");
    ASSERT_TRUE(waitUntil([&] { return card->loginState() == LoginState::password; }));
    EXPECT_EQ(card->errorText(), QStringLiteral("Please login again"));
    // Password and code are emptied while the email stays, so the user starts over with the
    // password alone.
    EXPECT_TRUE(card->password().isEmpty());
    EXPECT_TRUE(card->code().isEmpty());
    EXPECT_EQ(card->email(), QStringLiteral("grace@veltrane.example"));
    EXPECT_FALSE(card->isBusy());
}

TEST_F(SignInFlows, AUserThatCannotBeLoadedIsAnUnknownError)
{
    // The platform accepts the login, but the callback then returns false. The card must show an
    // error, stop being busy and not signal a sign-in.
    userLoads = false;
    answers["do_platform_user_login"] = {answer({{"value", "token"}})};
    QSignalSpy signedIn(card.get(), &AuthCard::signedIn);
    press("Login");
    ASSERT_TRUE(waitUntil([&] { return !card->errorText().isEmpty(); }));
    EXPECT_EQ(card->errorText(), QStringLiteral("Unknown error, please try again."));
    EXPECT_EQ(signedIn.count(), 0);
    EXPECT_FALSE(card->isBusy());
}

TEST_F(SignInFlows, SingleSignOnForAnEmailWithoutItOpensNoBrowser)
{
    answers["do_platform_user_sso_login"] = {platformError("ERR_SSO_NOT_CONFIGURED")};
    press("Use single sign-on");
    type("Enter email", QStringLiteral("ada@veltrane.example"));
    press("Login");
    ASSERT_TRUE(waitUntil([&] { return !card->errorText().isEmpty(); }));
    EXPECT_EQ(card->errorText(), QStringLiteral("Your email is not configured to use SSO"));
    // The refusal comes in place of a redirect address, so there is nothing to open.
    EXPECT_TRUE(browser.seen.isEmpty());
    EXPECT_FALSE(card->isBusy());
}

TEST_F(SignInFlows, SingleSignOnOpensTheBrowserAndPollsUntilTheToken)
{
    answers["do_platform_user_sso_login"]
        = {answer({{"ssoSessionId", "sso-1"}, {"type", "saml"}, {"redirectUri", "https://idp.example/login"}})};
    // An empty object means there is no token yet, so the card asks again; the second reply ends
    // the polling.
    answers["do_platform_user_sso_get_token"] = {answer(Json::object()), answer({{"value", "token"}})};
    QSignalSpy signedIn(card.get(), &AuthCard::signedIn);
    press("Use single sign-on");
    type("Enter email", QStringLiteral(" alan@bletchley.example "));
    press("Login");
    ASSERT_TRUE(waitUntil([&] { return signedIn.count() == 1; }, std::chrono::seconds(5)));
    EXPECT_EQ(sent("do_platform_user_sso_login")[0]["data"]["email"], "alan@bletchley.example");
    // Comparing the whole list also rules out that the page was opened once per poll.
    EXPECT_EQ(browser.seen, QList<QUrl> {QUrl(QStringLiteral("https://idp.example/login"))});
    const QList<Json> polls = sent("do_platform_user_sso_get_token");
    ASSERT_EQ(polls.size(), 2);
    // The id arrives as ssoSessionId and is sent back as sessionID.
    EXPECT_EQ(polls[1]["data"]["sessionID"], "sso-1");
}

TEST_F(SignInFlows, CancelStopsTheSingleSignOnPoll)
{
    answers["do_platform_user_sso_login"]
        = {answer({{"ssoSessionId", "sso-1"}, {"type", "saml"}, {"redirectUri", "https://idp.example/login"}})};
    // The second reply is there so that a poll after Cancel would be answered like the first,
    // though it should not come.
    answers["do_platform_user_sso_get_token"] = {answer(Json::object()), answer(Json::object())};
    press("Use single sign-on");
    press("Login");
    ASSERT_TRUE(waitUntil([&] { return sent("do_platform_user_sso_get_token").size() == 1; }));
    press("Cancel");
    // Checked without waiting: Cancel has to take effect within the click.
    EXPECT_EQ(card->loginState(), LoginState::password);
    EXPECT_FALSE(card->isBusy());
    // Has to last longer than the pause between two polls, otherwise the count below would hold
    // even if the polling went on. It runs the event loop, so a timer left over could still fire.
    QTest::qWait(2300);
    EXPECT_EQ(sent("do_platform_user_sso_get_token").size(), 1);
}

TEST_F(SignInFlows, SingleSignOnAnswerWithASecondFactorLeadsToTheCodeForm)
{
    answers["do_platform_user_sso_login"]
        = {answer({{"ssoSessionId", "sso-1"}, {"type", "saml"}, {"redirectUri", "https://idp.example/login"}})};
    // The poll can bring a demand for a second factor in place of a token. The code must then go
    // out with the id from the poll, challenge-9.
    answers["do_platform_user_sso_get_token"] = {answer({{"mfaId", "challenge-9"}, {"mfaTypes", {"totp"}}})};
    answers["do_platform_user_response_mfa"] = {answer({{"value", "t"}})};
    QSignalSpy signedIn(card.get(), &AuthCard::signedIn);
    press("Use single sign-on");
    press("Login");
    ASSERT_TRUE(waitUntil([&] { return card->loginState() == LoginState::mfa; }));
    EXPECT_FALSE(card->isBusy());
    type("Enter 6-digit code", QStringLiteral("123456"));
    press("OK");
    ASSERT_TRUE(waitUntil([&] { return signedIn.count() == 1; }));
    EXPECT_EQ(sent("do_platform_user_response_mfa")[0]["data"]["mfaId"], "challenge-9");
}

TEST_F(SignInFlows, SignUpAndForgottenPasswordOpenTheWebConsole)
{
    press("Sign up");
    press("Forgot your password?");
    // The catcher sees https URLs, so this also needs the console's address to use that scheme.
    // The order of the list is the order of the two presses.
    ASSERT_TRUE(waitUntil([&] { return browser.seen.size() == 2; }));
    const QString console = QLatin1String(Config::WEB_CONSOLE_URL);
    EXPECT_EQ(browser.seen[0], QUrl(console + QStringLiteral("/auth/signup")));
    EXPECT_EQ(browser.seen[1], QUrl(console + QStringLiteral("/auth/forgot-password")));
    // Both links are handled without asking the daemon.
    EXPECT_TRUE(requests.isEmpty());
}

} // namespace
