#pragma once

#include "app/components/vt_card.h"
#include "app/components/vt_input.h"
#include "app/providers/sign_in_flow.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;
class VTButton;
class VTErrorText;

// The sign-in card with its three forms: e-mail and password, single sign-on, and the second-factor
// code. It shows its sign-in flow and keeps what is typed; each form is rebuilt whole when the flow
// moves to another, and the typed texts survive the rebuild. A new language is put on the controls
// in place, so nothing typed, no focus and no error is lost. The first field of each form has the
// focus as it appears.
class AuthCard : public VTCard {
    Q_OBJECT
public:
    using UserReloader = SignInFlow::UserReloader;

    explicit AuthCard(UserReloader reloadUser, QWidget *parent = nullptr);

    SignInFlow &flow() const { return *m_flow; }
    LoginState loginState() const { return m_flow->loginState(); }
    bool isBusy() const { return m_flow->isBusy(); }
    QString errorText() const { return m_flow->errorText(); }
    QString email() const { return m_email; }
    QString password() const { return m_password; }
    QString code() const { return m_code; }
    QString ssoEmail() const { return m_ssoEmail; }

    // Builds the form of `state` afresh, even when it is the one shown.
    void setLoginState(LoginState state);
    void setBusy(bool busy) { m_flow->setBusy(busy); }
    // Shows `text` as it is, in every language.
    void setErrorText(const QString &text) { m_flow->setErrorText(text); }
    void clearPasswordAndCode();
    // Shows every text of the card in the current language.
    void retranslate();

signals:
    // The user is signed in and loaded; the card's owner moves on.
    void signedIn();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Rebuilds the form when the flow moved to another one; otherwise shows its busy flag and error.
    void follow();
    void showBusyAndError();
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

    SignInFlow *m_flow;
    LoginState m_shownState = LoginState::password;
    QString m_email;
    QString m_password;
    QString m_code;
    QString m_ssoEmail;
    QWidget *m_form = nullptr;
    // How each translated text of the form shown now is put on its control.
    std::vector<std::function<void()>> m_translatedTexts;
    VTErrorText *m_errorText = nullptr;
    // The field a form's keyboard user starts from.
    QWidget *m_firstField = nullptr;
    VTButton *m_mainButton = nullptr;
    VTButton *m_ssoBack = nullptr;
};
