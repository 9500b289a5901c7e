#pragma once

#include "app/providers/login_state.h"
#include "models/sign_in_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class VeltraneAPIException;

// The sign-in flows behind the sign-in card's three forms: e-mail and password, single sign-on with
// its polling and cancel, and the second-factor code. It holds which form shows, whether a flow is
// under way and the error to show; the card shows that and keeps only what is typed. One lives as
// long as its sign-in screen: a flow whose screen has gone changes nothing.
class SignInFlow : public QObject {
    Q_OBJECT
public:
    // Loads the signed-in user once the daemon has accepted a sign-in; false when that fails.
    using UserReloader = std::function<QCoro::Task<bool>()>;
    // A text in the current language, asked again after each change of language.
    using Text = std::function<QString()>;

    explicit SignInFlow(UserReloader reloadUser, QObject *parent = nullptr);

    LoginState loginState() const { return m_state; }
    bool isBusy() const { return m_busy; }
    // The error above the form in the current language; empty when there is none.
    QString errorText() const { return m_error ? m_error() : QString(); }

    void setLoginState(LoginState state);
    void setBusy(bool busy);
    void setError(Text text);
    // Shows `text` as it is, in every language; an empty text clears the error.
    void setErrorText(const QString &text);

    QCoro::Task<> signInWithPassword(QString email, QString password);
    QCoro::Task<> signInWithSingleSignOn(QString email);
    QCoro::Task<> sendCode(QString code);
    // From the password form to the single sign-on one.
    void useSingleSignOn();
    // Back to the password form; a single sign-on still polling stops.
    void leaveSingleSignOn();
    void openSignUpPage();

signals:
    // The form, the busy flag or the error changed.
    void changed();
    // The user is signed in and loaded; the screen moves on.
    void signedIn();
    // A failed code sends the user back to the password form: what was typed for it is forgotten.
    void startedOver();

private:
    // Throws the unknown-error API failure when the user cannot be loaded.
    QCoro::Task<> finishSignIn();
    void showSignInFailure(const std::exception &error);
    void showApiFailure(const VeltraneAPIException &error);
    void startOverAfterCodeFailure();

    UserReloader m_reloadUser;
    LoginState m_state = LoginState::password;
    bool m_busy = false;
    // The error shown above the form; none while empty.
    Text m_error;
    std::optional<PlatformSigninResponse> m_mfaContext;
    // Counts single sign-on runs; a poll stops once a newer run or a cancel has begun.
    quint64 m_ssoRun = 0;
};
