#include "app/screens/auth/auth_card.h"

#include "app/components/spacing.h"
#include "app/components/vt_button.h"
#include "app/components/vt_error_text.h"
#include "app/components/vt_input.h"
#include "app/screens/auth/landing_card.h"
#include "app/components/vt_theme.h"
#include "i18n/locale_settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
constexpr int cardHeight = 360;
constexpr int sideMargin = 45;
constexpr int gap = 24;
constexpr int buttonHeight = 44;
constexpr int linkHeight = 24;
} // namespace

AuthCard::AuthCard(QWidget *parent)
    : VTCard(LandingCard::width, cardHeight, parent)
{
    setAccessibleName(QStringLiteral("sign in"));
    contentLayout()->setContentsMargins(sideMargin, 0, sideMargin, 0);
    rebuild();
}

void AuthCard::setLoginState(LoginState state)
{
    m_state = state;
    rebuild();
}

void AuthCard::setBusy(bool busy)
{
    m_busy = busy;
    m_mainButton->setLoading(busy);
    if (m_ssoBack)
        m_ssoBack->setLabel(busy ? translate(u"common.cancel") : translate(u"landing_page.sso.login_with_a_password"));
}

void AuthCard::setErrorText(const QString &text)
{
    m_error = text;
    m_errorText->setErrorText(text);
}

void AuthCard::clearPasswordAndCode()
{
    m_password.clear();
    m_code.clear();
    rebuild();
}

void AuthCard::rebuild()
{
    // The old form may be the sender of the click that got us here, so it goes once control returns.
    if (m_form) {
        contentLayout()->removeWidget(m_form);
        m_form->hide();
        m_form->deleteLater();
    }
    m_ssoBack = nullptr;
    m_form = new QWidget(this);
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch();
    column->addWidget(new Spacing(0, gap, m_form));
    m_errorText = new VTErrorText(m_error, m_form);
    m_errorText->setAlignment(Qt::AlignCenter);
    column->addWidget(m_errorText);
    column->addWidget(new Spacing(0, gap, m_form));
    switch (m_state) {
    case LoginState::password:
        buildPasswordForm(column);
        break;
    case LoginState::sso:
        buildSsoForm(column);
        break;
    case LoginState::mfa:
        buildMfaForm(column);
        break;
    }
    column->addStretch();
    contentLayout()->addWidget(m_form);
    setBusy(m_busy);
}

VTInput *AuthCard::addInput(QVBoxLayout *column, VTInputType type, const QString &label, QString *text, bool clearsError)
{
    auto *input = new VTInput(type, label, m_form);
    input->setText(*text);
    connect(input, &VTInput::textEdited, this, [this, text, clearsError](const QString &typed) {
        *text = typed;
        if (clearsError)
            setErrorText({});
    });
    column->addWidget(input);
    return input;
}

VTButton *AuthCard::addMainButton(QVBoxLayout *column, const QString &label)
{
    m_mainButton = new VTButton(label, VTButtonType::primary, m_form);
    m_mainButton->setFullWidth();
    m_mainButton->setFixedHeight(buttonHeight);
    column->addWidget(m_mainButton);
    return m_mainButton;
}

void AuthCard::addIntro(QVBoxLayout *column, const QString &text)
{
    column->addWidget(LandingCard::text(text, Theme::bodySize, QFont::DemiBold, m_form));
    column->addWidget(new Spacing(0, gap, m_form));
}

void AuthCard::buildPasswordForm(QVBoxLayout *column)
{
    VTInput *email =
        addInput(column, VTInputType::text, translate(u"landing_page.your_email"), &m_email, true);
    column->addWidget(new Spacing(0, gap, m_form));
    VTInput *password =
        addInput(column, VTInputType::password, translate(u"landing_page.password"), &m_password, true);
    column->addWidget(new Spacing(0, gap, m_form));
    VTButton *login = addMainButton(column, translate(u"landing_page.login"));
    connect(email, &VTInput::submitted, this, &AuthCard::passwordSignInRequested);
    connect(password, &VTInput::submitted, this, &AuthCard::passwordSignInRequested);
    connect(login, &QAbstractButton::clicked, this, &AuthCard::passwordSignInRequested);
    column->addWidget(new Spacing(0, 20, m_form));

    auto *links = new QHBoxLayout;
    links->setSpacing(20);
    auto *signUp = new VTButton(translate(u"landing_page.sign_up"), VTButtonType::link, m_form);
    signUp->setFixedHeight(linkHeight);
    signUp->setTextAlignment(Qt::AlignRight);
    auto *forgot = new VTButton(translate(u"landing_page.forgot_your_password"), VTButtonType::link, m_form);
    forgot->setFixedHeight(linkHeight);
    forgot->setTextAlignment(Qt::AlignLeft);
    links->addStretch();
    links->addWidget(signUp);
    links->addWidget(forgot);
    links->addStretch();
    column->addLayout(links);
    connect(signUp, &QAbstractButton::clicked, this, &AuthCard::signUpRequested);
    connect(forgot, &QAbstractButton::clicked, this, &AuthCard::forgotPasswordRequested);

    auto *useSso = new VTButton(translate(u"landing_page.use_single_signon"), VTButtonType::link, m_form);
    useSso->setFixedHeight(linkHeight);
    column->addWidget(useSso, 0, Qt::AlignHCenter);
    connect(useSso, &QAbstractButton::clicked, this, [this] {
        m_error.clear();
        setLoginState(LoginState::sso);
    });
}

void AuthCard::buildSsoForm(QVBoxLayout *column)
{
    addIntro(column, translate(u"landing_page.sso.login_with_saml_sso"));
    VTInput *email =
        addInput(column, VTInputType::text, translate(u"landing_page.sso.enter_email"), &m_ssoEmail, false);
    column->addWidget(new Spacing(0, gap, m_form));
    VTButton *login = addMainButton(column, translate(u"landing_page.login"));
    connect(email, &VTInput::submitted, this, &AuthCard::singleSignOnRequested);
    connect(login, &QAbstractButton::clicked, this, &AuthCard::singleSignOnRequested);
    column->addWidget(new Spacing(0, 15, m_form));
    m_ssoBack = new VTButton(translate(u"landing_page.sso.login_with_a_password"), VTButtonType::link, m_form);
    m_ssoBack->setFixedHeight(linkHeight);
    column->addWidget(m_ssoBack, 0, Qt::AlignHCenter);
    // Leaving the form also ends a running single sign-on: its poll stops once it sees the card idle.
    connect(m_ssoBack, &QAbstractButton::clicked, this, [this] {
        m_busy = false;
        m_error.clear();
        setLoginState(LoginState::password);
    });
}

void AuthCard::buildMfaForm(QVBoxLayout *column)
{
    addIntro(column, translate(u"landing_page.mfa.please_enter_the_code_generated_by_your_authenticator_a"));
    VTInput *code =
        addInput(column, VTInputType::number, translate(u"landing_page.mfa.enter_6digit_code"), &m_code, true);
    code->setInputFilter(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), code));
    column->addWidget(new Spacing(0, gap, m_form));
    VTButton *ok = addMainButton(column, translate(u"common.ok"));
    connect(code, &VTInput::submitted, this, &AuthCard::codeSubmitted);
    connect(ok, &QAbstractButton::clicked, this, &AuthCard::codeSubmitted);
}
