#include "app/components/vt_button.h"
#include "app/components/vt_error_text.h"
#include "app/components/vt_input.h"
#include "app/screens/auth/auth_card.h"
#include "support/run_task.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct SignInCard : testing::Test {
    AuthCard card{[]() -> QCoro::Task<bool> { co_return true; }};

    void SetUp() override { card.show(); }

    // Controls of the form shown now, found by their accessible names.
    template <typename W>
    W *find(const QString &name)
    {
        QApplication::processEvents();
        for (W *widget : card.findChildren<W *>())
            if (widget->isVisible() && widget->accessibleName() == name)
                return widget;
        return nullptr;
    }
    VTInput *input(const QString &label) { return find<VTInput>(label); }
    VTButton *button(const QString &label) { return find<VTButton>(label); }
    void type(const QString &label, const QString &text) { QTest::keyClicks(input(label)->field(), text); }
};

TEST_F(SignInCard, StartsOnThePasswordFormIdleAndWithoutError)
{
    EXPECT_EQ(card.loginState(), LoginState::password);
    EXPECT_FALSE(card.isBusy());
    ASSERT_NE(input(QStringLiteral("Your email")), nullptr);
    ASSERT_NE(input(QStringLiteral("Password")), nullptr);
    EXPECT_EQ(find<VTErrorText>(QStringLiteral("error")), nullptr);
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
        card.setErrorText(QStringLiteral("Incorrect email or password."));
        type(QLatin1String(row.field), QStringLiteral("1"));
        EXPECT_EQ(card.errorText().isEmpty(), row.clears) << row.field;
    }
}

TEST_F(SignInCard, CodeFieldTakesOnlyDigitsWithoutLimit)
{
    card.setLoginState(LoginState::mfa);
    type(QStringLiteral("Enter 6-digit code"), QStringLiteral("12a3-45 6789"));
    EXPECT_EQ(card.code(), QStringLiteral("123456789"));
}

TEST_F(SignInCard, SingleSignOnLinkReadsCancelWhileBusyAndLeadsBackIdle)
{
    QTest::mouseClick(button(QStringLiteral("Use single sign-on")), Qt::LeftButton);
    EXPECT_EQ(card.loginState(), LoginState::sso);
    ASSERT_NE(button(QStringLiteral("Login with a password")), nullptr);

    card.setBusy(true);
    card.setErrorText(QStringLiteral("Session expired. Please login again"));
    VTButton *cancel = button(QStringLiteral("Cancel"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(card.loginState(), LoginState::password);
    EXPECT_FALSE(card.isBusy());
    EXPECT_TRUE(card.errorText().isEmpty());
}

TEST_F(SignInCard, TypedTextsSurviveAFormChangeUntilPasswordAndCodeAreCleared)
{
    type(QStringLiteral("Your email"), QStringLiteral(" me@x.example "));
    type(QStringLiteral("Password"), QStringLiteral(" secret "));
    card.setLoginState(LoginState::mfa);
    type(QStringLiteral("Enter 6-digit code"), QStringLiteral("123456"));
    card.setLoginState(LoginState::password);
    EXPECT_EQ(input(QStringLiteral("Your email"))->text(), QStringLiteral(" me@x.example "));
    EXPECT_EQ(card.password(), QStringLiteral(" secret "));

    card.clearPasswordAndCode();
    EXPECT_EQ(input(QStringLiteral("Password"))->text(), QString());
    EXPECT_EQ(card.code(), QString());
    EXPECT_EQ(card.email(), QStringLiteral(" me@x.example "));
}

} // namespace
