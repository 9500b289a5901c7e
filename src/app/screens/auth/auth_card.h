#pragma once

#include "app/components/vt_card.h"
#include "app/components/vt_input.h"
#include "app/screens/auth/login_state.h"

#include "models/sign_in_model.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;
class VTButton;
class VTErrorText;

// The sign-in card with its three forms: e-mail and password, single sign-on, and the second-factor
// code, and the sign-in flows behind them. The first field of each form has the focus as it appears. It keeps the
// form's state while it is on screen; each form is rebuilt whole when the state changes, and the typed texts survive
// the rebuild. A new language is put on the controls in place, so nothing typed, no focus and no error is lost.
class AuthCard : public VTCard {
    Q_OBJECT
public:
    // Loads the signed-in user once the daemon has accepted a sign-in; false when that fails.
    using UserReloader = std::function<QCoro::Task<bool>()>;

    explicit AuthCard(UserReloader reloadUser, QWidget *parent = nullptr);

    LoginState loginState() const { return m_state; }
    bool isBusy() const { return m_busy; }
    QString errorText() const { return m_error ? m_error() : QString(); }
    QString email() const { return m_email; }
    QString password() const { return m_password; }
    QString code() const { return m_code; }
    QString ssoEmail() const { return m_ssoEmail; }

    void setLoginState(LoginState state);
    void setBusy(bool busy);
    // Shows `text` as it is, in every language.
    void setErrorText(const QString &text);
    void clearPasswordAndCode();
    // Shows every text of the card in the current language.
    void retranslate();

    QCoro::Task<> signInWithPassword();
    QCoro::Task<> signInWithSingleSignOn();
    QCoro::Task<> sendCode();

signals:
    // The user is signed in and loaded; the card's owner moves on.
    void signedIn();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A text in the current language, asked again after each change of language.
    using Text = std::function<QString()>;

    // Throws the unknown-error API failure when the user cannot be loaded.
    QCoro::Task<> finishSignIn();
    void showSignInFailure(const std::exception &error);
    void startOverAfterCodeFailure();
    void setError(Text text);

    void rebuild();
    void buildPasswordForm(QVBoxLayout *column);
    void buildSsoForm(QVBoxLayout *column);
    void buildMfaForm(QVBoxLayout *column);
    // Shows the text of `key` through `show` now and again in each new language.
    void translated(QStringView key, std::function<void(const QString &)> show);
    VTInput *addInput(QVBoxLayout *column, VTInputType type, QStringView labelKey, QString *text, bool clearsError);
    VTButton *addMainButton(QVBoxLayout *column, QStringView labelKey);
    VTButton *addLink(QStringView labelKey);
    void addIntro(QVBoxLayout *column, QStringView textKey);

    UserReloader m_reloadUser;
    LoginState m_state = LoginState::password;
    bool m_busy = false;
    // The error shown above the form; none while empty.
    Text m_error;
    QString m_email;
    QString m_password;
    QString m_code;
    QString m_ssoEmail;
    std::optional<PlatformSigninResponse> m_mfaContext;
    // Counts single sign-on runs; a poll stops once a newer run or a cancel has begun.
    quint64 m_ssoRun = 0;
    QWidget *m_form = nullptr;
    // How each translated text of the form shown now is put on its control.
    std::vector<std::function<void()>> m_translatedTexts;
    VTErrorText *m_errorText = nullptr;
    // The field a form's keyboard user starts from.
    QWidget *m_firstField = nullptr;
    VTButton *m_mainButton = nullptr;
    VTButton *m_ssoBack = nullptr;
};
