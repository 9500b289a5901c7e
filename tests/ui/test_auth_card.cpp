/*
 * Checks the sign-in card through what a user sees and types: its three forms, the busy state, the
 * error text and a change of language. The fixture shows one card per test and finds controls by
 * their accessible names among the visible widgets, so a lookup reaches only the form shown now.
 * Tests switch forms with setLoginState or by clicking, type through real key events and read the
 * result from the card or the fields. The language is shared by the process and is set back after
 * each test.
 */
#include "app/components/vt_button.h"
#include "app/components/vt_error_text.h"
#include "app/components/vt_input.h"
#include "app/screens/auth/auth_card.h"
#include "i18n/locale_settings.h"
#include "support/click_at.h"
#include "support/run_task.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct SignInCard : testing::Test {
    AuthCard card {[]() -> QCoro::Task<bool> { co_return true; }};

    // The lookups below accept visible widgets only, so the card has to be shown before any of
    // them can succeed.
    void SetUp() override { card.show(); }
    // Runs even when an assertion ends a test early, so a switch to German never reaches the next
    // test.
    void TearDown() override { LocaleSettings::instance().setLocaleRaw(QStringLiteral("en")); }

    // Controls of the form shown now, found by their accessible names.
    template <typename W> W *find(const QString &name)
    {
        // Lets pending events run first, so that a form change just made is seen by the search.
        // The first visible match is returned, or null when the form shown has none.
        QApplication::processEvents();
        for (W *widget : card.findChildren<W *>())
            if (widget->isVisible() && widget->accessibleName() == name)
                return widget;
        return nullptr;
    }
    VTInput *input(const QString &label) { return find<VTInput>(label); }
    VTButton *button(const QString &label) { return find<VTButton>(label); }
    // The label must belong to an input of the form shown now, as the result of the search is used
    // unchecked.
    void type(const QString &label, const QString &text) { QTest::keyClicks(input(label)->field(), text); }
    // Every text the form shows now, sorted and joined.
    std::string shownTexts()
    {
        QApplication::processEvents();
        QStringList texts;
        for (QWidget *widget : card.findChildren<QWidget *>()) {
            if (!widget->isVisible())
                continue;
            // Inputs and buttons are counted by their accessible names. Since the loop also visits
            // their descendants, a label sitting directly in a button is skipped below, or the
            // button's text would appear twice. Labels without text are left out.
            if (qobject_cast<VTInput *>(widget) || qobject_cast<VTButton *>(widget))
                texts << widget->accessibleName();
            else if (auto *label = qobject_cast<QLabel *>(widget);
                     label && !label->text().isEmpty() && !qobject_cast<VTButton *>(label->parentWidget()))
                texts << label->text();
        }
        // The search order says nothing about the texts, so they are sorted, and the caller must
        // sort its expected list in the same way. "Login" and "Cancel" become "Cancel|Login".
        texts.sort();
        return texts.join(u'|').toStdString();
    }
};

TEST_F(SignInCard, StartsOnThePasswordFormIdleAndWithoutError)
{
    EXPECT_EQ(card.loginState(), LoginState::password);
    EXPECT_FALSE(card.isBusy());
    ASSERT_NE(input(QStringLiteral("Your email")), nullptr);
    ASSERT_NE(input(QStringLiteral("Password")), nullptr);
    // Goes through the error texts of the whole card, including those on forms that are not shown.
    for (const VTErrorText *error : card.findChildren<VTErrorText *>())
        EXPECT_FALSE(error->isVisible());
}

TEST_F(SignInCard, EditingEmailPasswordOrCodeClearsTheErrorButTheSsoEmailDoesNot)
{
    const struct {
        LoginState state;
        const char *field;
        bool clears;
    } rows[] = {
        {LoginState::password, "Your email", true},
        {LoginState::password, "Password", true},
        {LoginState::mfa, "Enter 6-digit code", true},
        {LoginState::sso, "Enter email", false},
    };
    for (const auto &row : rows) {
        card.setLoginState(row.state);
        // Set after the form change, so that the typing alone decides whether the error is still
        // there. The character typed is a digit because the code field takes nothing else.
        card.setErrorText(QStringLiteral("Incorrect email or password."));
        type(QLatin1String(row.field), QStringLiteral("1"));
        EXPECT_EQ(card.errorText().isEmpty(), row.clears) << row.field;
    }
}

TEST_F(SignInCard, CodeFieldTakesOnlyDigitsWithoutLimit)
{
    card.setLoginState(LoginState::mfa);
    // The letter, the hyphen and the space are dropped, which leaves nine digits. That is more
    // than the six named in the label, so the field does not cut the code off.
    type(QStringLiteral("Enter 6-digit code"), QStringLiteral("12a3-45 6789"));
    EXPECT_EQ(card.code(), QStringLiteral("123456789"));
}

TEST_F(SignInCard, SingleSignOnLinkReadsCancelWhileBusyAndLeadsBackIdle)
{
    clickAt(button(QStringLiteral("Use single sign-on")));
    EXPECT_EQ(card.loginState(), LoginState::sso);
    ASSERT_NE(button(QStringLiteral("Login with a password")), nullptr);

    // While the card is busy, the link that led back to the password form reads "Cancel". One
    // click on it must change the form, end the busy state and drop the error, which is why an
    // error is set first.
    card.setBusy(true);
    card.setErrorText(QStringLiteral("Session expired. Please login again"));
    VTButton *cancel = button(QStringLiteral("Cancel"));
    ASSERT_NE(cancel, nullptr);
    clickAt(cancel);
    EXPECT_EQ(card.loginState(), LoginState::password);
    EXPECT_FALSE(card.isBusy());
    EXPECT_TRUE(card.errorText().isEmpty());
}

TEST_F(SignInCard, TypedTextsSurviveAFormChangeUntilPasswordAndCodeAreCleared)
{
    // The spaces at both ends would show up any trimming, both across the form change and in what
    // the card hands out.
    type(QStringLiteral("Your email"), QStringLiteral(" me@x.example "));
    type(QStringLiteral("Password"), QStringLiteral(" secret "));
    card.setLoginState(LoginState::mfa);
    type(QStringLiteral("Enter 6-digit code"), QStringLiteral("123456"));
    card.setLoginState(LoginState::password);
    EXPECT_EQ(input(QStringLiteral("Your email"))->text(), QStringLiteral(" me@x.example "));
    EXPECT_EQ(card.password(), QStringLiteral(" secret "));

    // The code is read while the password form is shown: the card answers for a field whatever
    // form is in front. The email is not part of what gets cleared.
    card.clearPasswordAndCode();
    EXPECT_EQ(input(QStringLiteral("Password"))->text(), QString());
    EXPECT_EQ(card.code(), QString());
    EXPECT_EQ(card.email(), QStringLiteral(" me@x.example "));
}

TEST_F(SignInCard, ANewLanguageReachesEveryTextInPlaceAndKeepsWhatWasTyped)
{
    struct Field {
        const char16_t *label;
        const char *typed;
    };
    // Each row lists everything its form should show. With the error text added, that makes 7
    // texts for the password form, 5 for single sign-on and 4 for the code form.
    const struct {
        LoginState state;
        bool busy;
        QList<Field> fields;
        QList<const char16_t *> otherTexts;
    } rows[] = {
        {LoginState::password, false,
            {{u"landing_page.your_email", " me@x.example"}, {u"landing_page.password", "s3cret "}},
            {u"landing_page.login", u"landing_page.sign_up", u"landing_page.forgot_your_password",
                u"landing_page.use_single_signon"}},
        {LoginState::sso, true, {{u"landing_page.sso.enter_email", "me@x.example"}},
            {u"landing_page.sso.login_with_saml_sso", u"landing_page.login", u"common.cancel"}},
        {LoginState::mfa, false, {{u"landing_page.mfa.enter_6digit_code", "123456"}},
            {u"landing_page.mfa.please_enter_the_code_generated_by_your_authenticator_a", u"common.ok"}},
    };
    // The platform's own words are shown as they came, in any language.
    const QString platformWords = QStringLiteral("Wrong credentials");
    for (const auto &row : rows) {
        // The previous round ended in German, and the inputs below are looked up by their English
        // names.
        LocaleSettings::instance().setLocaleRaw(QStringLiteral("en"));
        card.setLoginState(row.state);
        // A QPointer turns null when its widget is deleted, so the check after the language change
        // tells an input that was kept from one that was rebuilt.
        QList<QPointer<VTInput>> inputs;
        for (const Field &field : row.fields) {
            inputs << input(translate(field.label));
            ASSERT_FALSE(inputs.last().isNull());
            // The card keeps typed text across form changes, so a field is emptied before its new
            // text goes in.
            inputs.last()->field()->clear();
            QTest::keyClicks(inputs.last()->field(), QString::fromUtf8(field.typed));
        }
        // Sending keys to a field does not give it the focus, so it is set here for the check that
        // the new language leaves it in place.
        inputs.last()->field()->setFocus();
        card.setBusy(row.busy);
        card.setErrorText(platformWords);

        // The switch comes before retranslate(), and the expected texts are translated after both,
        // so the two sides use the same language.
        LocaleSettings::instance().setLocaleRaw(QStringLiteral("de"));
        card.retranslate();
        QStringList expected {platformWords};
        for (const Field &field : row.fields)
            expected << translate(field.label);
        for (const char16_t *key : row.otherTexts)
            expected << translate(key);
        expected.sort();
        // Compares the whole set of texts, so one left in English, one missing and one too many
        // all fail. Standard strings keep the failure message readable.
        EXPECT_EQ(shownTexts(), expected.join(u'|').toStdString());
        for (int i = 0; i < row.fields.size(); ++i) {
            ASSERT_FALSE(inputs[i].isNull());
            EXPECT_EQ(inputs[i]->accessibleName(), translate(row.fields[i].label));
            EXPECT_EQ(inputs[i]->text(), QString::fromUtf8(row.fields[i].typed));
        }
        EXPECT_TRUE(inputs.last()->field()->hasFocus());
        EXPECT_EQ(card.loginState(), row.state);
        EXPECT_EQ(card.isBusy(), row.busy);
        EXPECT_EQ(card.errorText(), platformWords);
        // Leaves the card idle for the next row, which starts by typing into its fields.
        card.setBusy(false);
    }
}

} // namespace
