#pragma once

#include "app/components/vt_card.h"
#include "app/components/vt_input.h"
#include "app/screens/auth/login_state.h"

#include <QString>

class QVBoxLayout;
class VTButton;
class VTErrorText;

// The sign-in card with its three forms: e-mail and password, single sign-on, and the second-factor
// code. It keeps the form's state while it is on screen; each form is rebuilt whole when the state
// changes, and the typed texts survive the rebuild.
class AuthCard : public VTCard {
    Q_OBJECT
public:
    explicit AuthCard(QWidget *parent = nullptr);

    LoginState loginState() const { return m_state; }
    bool isBusy() const { return m_busy; }
    QString errorText() const { return m_error; }
    QString email() const { return m_email; }
    QString password() const { return m_password; }
    QString code() const { return m_code; }
    QString ssoEmail() const { return m_ssoEmail; }

    void setLoginState(LoginState state);
    void setBusy(bool busy);
    void setErrorText(const QString &text);
    void clearPasswordAndCode();

signals:
    void passwordSignInRequested();
    void singleSignOnRequested();
    void codeSubmitted();
    void signUpRequested();
    void forgotPasswordRequested();

private:
    void rebuild();
    void buildPasswordForm(QVBoxLayout *column);
    void buildSsoForm(QVBoxLayout *column);
    void buildMfaForm(QVBoxLayout *column);
    VTInput *addInput(QVBoxLayout *column, VTInputType type, const QString &label, QString *text, bool clearsError);
    VTButton *addMainButton(QVBoxLayout *column, const QString &label);
    void addIntro(QVBoxLayout *column, const QString &text);

    LoginState m_state = LoginState::password;
    bool m_busy = false;
    QString m_error;
    QString m_email;
    QString m_password;
    QString m_code;
    QString m_ssoEmail;
    QWidget *m_form = nullptr;
    VTErrorText *m_errorText = nullptr;
    VTButton *m_mainButton = nullptr;
    VTButton *m_ssoBack = nullptr;
};
