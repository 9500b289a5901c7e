#include "app/screens/auth/auth_card.h"

#include "app/components/spacing.h"
#include "app/components/vt_button.h"
#include "app/components/vt_error_text.h"
#include "app/components/vt_input.h"
#include "app/components/vt_theme.h"
#include "app/rpc_client/detached_task.h"
#include "app/rpc_client/rpc_client.h"
#include "app/screens/auth/landing_card.h"
#include "app/utils/open_url_in_browser.h"
#include "config/config.h"
#include "i18n/human_readable_error.h"
#include "i18n/locale_settings.h"
#include "runtime/log_desktop.h"
#include "shared/exceptions.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
constexpr int cardHeight = 360;
constexpr int sideMargin = 45;
constexpr int gap = 24;
constexpr int buttonHeight = 44;
constexpr int linkHeight = 24;
constexpr std::chrono::seconds ssoPollPause(2);

std::function<QString()> tableText(QStringView key)
{
    return [key] { return translate(key); };
}

std::function<QString()> ssoErrorText(VeltraneAPIError code)
{
    switch (code) {
    case VeltraneAPIError::ERR_SSO_NOT_CONFIGURED:
        return tableText(u"landing_page.sso.your_email_is_not_configured_to_use_sso");
    case VeltraneAPIError::ERR_SSO_SESSION_INVALID:
        return tableText(u"landing_page.sso.session_expired_please_login_again");
    default:
        return tableText(u"landing_page.sso.unknown_response_please_login_again");
    }
}

// The platform's own words stay as they came; the client's text for the code follows the language.
std::function<QString()> apiErrorText(const VeltraneAPIException &error)
{
    if (error.message() == getHumanReableError(error.code()))
        return [code = error.code()] { return getHumanReableError(code); };
    return [message = error.message()] { return message; };
}
} // namespace

AuthCard::AuthCard(UserReloader reloadUser, QWidget *parent)
    : VTCard(LandingCard::width, cardHeight, parent)
    , m_reloadUser(std::move(reloadUser))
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
    setError(text.isEmpty() ? Text() : Text([text] { return text; }));
}

void AuthCard::setError(Text text)
{
    m_error = std::move(text);
    m_errorText->setErrorText(errorText());
}

void AuthCard::clearPasswordAndCode()
{
    m_password.clear();
    m_code.clear();
    rebuild();
}

void AuthCard::retranslate()
{
    for (const auto &show : m_translatedTexts)
        show();
    m_errorText->setErrorText(errorText());
    // The single sign-on link's text follows the busy flag.
    setBusy(m_busy);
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
    m_firstField = nullptr;
    m_translatedTexts.clear();
    m_form = new QWidget(this);
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch();
    column->addWidget(new Spacing(0, gap, m_form));
    m_errorText = new VTErrorText(errorText(), m_form);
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
    if (isVisible())
        m_firstField->setFocus(Qt::OtherFocusReason);
}

void AuthCard::showEvent(QShowEvent *event)
{
    VTCard::showEvent(event);
    if (!isAncestorOf(QApplication::focusWidget()))
        m_firstField->setFocus(Qt::OtherFocusReason);
}

void AuthCard::translated(QStringView key, std::function<void(const QString &)> show)
{
    // The key is kept as a copy: the view may not outlive this call.
    auto apply = [key = key.toString(), show = std::move(show)] { show(translate(key)); };
    apply();
    m_translatedTexts.push_back(std::move(apply));
}

VTInput *AuthCard::addInput(
    QVBoxLayout *column, VTInputType type, QStringView labelKey, QString *text, bool clearsError)
{
    auto *input = new VTInput(type, {}, m_form);
    translated(labelKey, std::bind_front(&VTInput::setLabel, input));
    input->setText(*text);
    if (!m_firstField)
        m_firstField = input->field();
    connect(input, &VTInput::textEdited, this, [this, text, clearsError](const QString &typed) {
        *text = typed;
        if (clearsError)
            setErrorText({});
    });
    column->addWidget(input);
    return input;
}

VTButton *AuthCard::addMainButton(QVBoxLayout *column, QStringView labelKey)
{
    m_mainButton = new VTButton({}, VTButtonType::primary, m_form);
    translated(labelKey, std::bind_front(&VTButton::setLabel, m_mainButton));
    m_mainButton->setFullWidth();
    m_mainButton->setFixedHeight(buttonHeight);
    column->addWidget(m_mainButton);
    return m_mainButton;
}

VTButton *AuthCard::addLink(QStringView labelKey)
{
    auto *link = new VTButton({}, VTButtonType::link, m_form);
    link->setFixedHeight(linkHeight);
    translated(labelKey, std::bind_front(&VTButton::setLabel, link));
    return link;
}

void AuthCard::addIntro(QVBoxLayout *column, QStringView textKey)
{
    QLabel *intro = LandingCard::text({}, Theme::bodySize, QFont::DemiBold, m_form);
    translated(textKey, std::bind_front(&QLabel::setText, intro));
    column->addWidget(intro);
    column->addWidget(new Spacing(0, gap, m_form));
}

void AuthCard::buildPasswordForm(QVBoxLayout *column)
{
    VTInput *email = addInput(column, VTInputType::text, u"landing_page.your_email", &m_email, true);
    column->addWidget(new Spacing(0, gap, m_form));
    VTInput *password = addInput(column, VTInputType::password, u"landing_page.password", &m_password, true);
    column->addWidget(new Spacing(0, gap, m_form));
    VTButton *login = addMainButton(column, u"landing_page.login");
    const auto signIn = [this] { startDetached(signInWithPassword()); };
    connect(email, &VTInput::submitted, this, signIn);
    connect(password, &VTInput::submitted, this, signIn);
    connect(login, &QAbstractButton::clicked, this, signIn);
    column->addWidget(new Spacing(0, 20, m_form));

    auto *links = new QHBoxLayout;
    links->setSpacing(20);
    VTButton *signUp = addLink(u"landing_page.sign_up");
    signUp->setTextAlignment(Qt::AlignRight);
    VTButton *forgot = addLink(u"landing_page.forgot_your_password");
    forgot->setTextAlignment(Qt::AlignLeft);
    links->addStretch();
    links->addWidget(signUp);
    links->addWidget(forgot);
    links->addStretch();
    column->addLayout(links);
    connect(signUp, &QAbstractButton::clicked, this, [] { startDetached(RPCClient::instance().userSignup()); });
    connect(forgot, &QAbstractButton::clicked, this,
        [] { openUrlInBrowser(QLatin1String(Config::WEB_CONSOLE_URL) + QStringLiteral("/auth/forgot-password")); });

    VTButton *useSso = addLink(u"landing_page.use_single_signon");
    column->addWidget(useSso, 0, Qt::AlignHCenter);
    connect(useSso, &QAbstractButton::clicked, this, [this] {
        m_error = {};
        setLoginState(LoginState::sso);
    });
}

void AuthCard::buildSsoForm(QVBoxLayout *column)
{
    addIntro(column, u"landing_page.sso.login_with_saml_sso");
    VTInput *email = addInput(column, VTInputType::text, u"landing_page.sso.enter_email", &m_ssoEmail, false);
    column->addWidget(new Spacing(0, gap, m_form));
    VTButton *login = addMainButton(column, u"landing_page.login");
    const auto signIn = [this] { startDetached(signInWithSingleSignOn()); };
    connect(email, &VTInput::submitted, this, signIn);
    connect(login, &QAbstractButton::clicked, this, signIn);
    column->addWidget(new Spacing(0, 15, m_form));
    // Labelled by the busy flag, not by one key.
    m_ssoBack = new VTButton({}, VTButtonType::link, m_form);
    m_ssoBack->setFixedHeight(linkHeight);
    column->addWidget(m_ssoBack, 0, Qt::AlignHCenter);
    // Leaving the form also ends a running single sign-on: its poll stops once it sees the card idle.
    connect(m_ssoBack, &QAbstractButton::clicked, this, [this] {
        m_busy = false;
        ++m_ssoRun;
        m_error = {};
        setLoginState(LoginState::password);
    });
}

void AuthCard::buildMfaForm(QVBoxLayout *column)
{
    addIntro(column, u"landing_page.mfa.please_enter_the_code_generated_by_your_authenticator_a");
    VTInput *code = addInput(column, VTInputType::number, u"landing_page.mfa.enter_6digit_code", &m_code, true);
    code->setInputFilter(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), code));
    column->addWidget(new Spacing(0, gap, m_form));
    VTButton *ok = addMainButton(column, u"common.ok");
    const auto send = [this] { startDetached(sendCode()); };
    connect(code, &VTInput::submitted, this, send);
    connect(ok, &QAbstractButton::clicked, this, send);
}

QCoro::Task<> AuthCard::finishSignIn()
{
    QPointer<AuthCard> self(this);
    const bool loaded = co_await m_reloadUser();
    if (!self)
        co_return;
    if (!loaded)
        throw VeltraneAPIException(VeltraneAPIError::ERR_UNKNOWN, translate(u"error.unknown_error_please_try_again"));
    setBusy(false);
    setErrorText({});
    emit signedIn();
}

// Failures that are not the platform's: the forms have no text of their own for them.
void AuthCard::showSignInFailure(const std::exception &error)
{
    logger().error(QStringLiteral("Sign-in failed"), LogError(error));
    setBusy(false);
    setError(tableText(u"error.unknown_error_please_try_again"));
}

QCoro::Task<> AuthCard::signInWithPassword()
{
    if (m_busy)
        co_return;
    QPointer<AuthCard> self(this);
    setBusy(true);
    setErrorText({});
    try {
        const PlatformSigninResponse answer = co_await RPCClient::instance().userSignin(m_email.trimmed(), m_password);
        if (!self)
            co_return;
        if (!answer.mfaId) {
            co_await finishSignIn();
            co_return;
        }
        m_busy = false;
        m_mfaContext = answer;
        m_error = {};
        setLoginState(LoginState::mfa);
    } catch (const RequestAbandoned &) {
    } catch (const VeltraneAPIException &error) {
        if (self) {
            setBusy(false);
            setError(apiErrorText(error));
        }
    } catch (const std::exception &error) {
        if (self)
            showSignInFailure(error);
    }
}

QCoro::Task<> AuthCard::signInWithSingleSignOn()
{
    if (m_busy)
        co_return;
    QPointer<AuthCard> self(this);
    const quint64 run = ++m_ssoRun;
    setBusy(true);
    try {
        const SSOSession session = co_await RPCClient::instance().userSSOLogin(m_ssoEmail.trimmed());
        if (!self)
            co_return;
        openUrlInBrowser(session.redirectUri);
        while (self && m_busy && run == m_ssoRun) {
            const SSOGetTokenResponse poll = co_await RPCClient::instance().userSSOGetToken(session.ssoSessionId);
            if (!self)
                co_return;
            if (!poll.response) {
                co_await QCoro::sleepFor(ssoPollPause);
                continue;
            }
            // An answer already on its way when the user cancelled is still taken.
            if (poll.response->value) {
                co_await finishSignIn();
            } else if (poll.response->mfaId) {
                m_mfaContext = poll.response;
                m_busy = false;
                setLoginState(LoginState::mfa);
            }
            break;
        }
    } catch (const RequestAbandoned &) {
        co_return;
    } catch (const VeltraneAPIException &error) {
        if (self)
            setError(ssoErrorText(error.code()));
    } catch (const std::exception &error) {
        if (self)
            showSignInFailure(error);
    }
    if (self && run == m_ssoRun)
        setBusy(false);
}

QCoro::Task<> AuthCard::sendCode()
{
    if (m_busy)
        co_return;
    QPointer<AuthCard> self(this);
    setBusy(true);
    setErrorText({});
    try {
        const QString mfaId = m_mfaContext && m_mfaContext->mfaId ? *m_mfaContext->mfaId : QString();
        co_await RPCClient::instance().userResponseMFA(mfaId, m_code.trimmed());
        if (!self)
            co_return;
        co_await finishSignIn();
    } catch (const RequestAbandoned &) {
    } catch (const VeltraneAPIException &error) {
        if (self && error.code() == VeltraneAPIError::ERR_MFA_INVALID) {
            setBusy(false);
            setError(tableText(u"landing_page.mfa.invalid_code_please_try_again"));
        } else if (self) {
            startOverAfterCodeFailure();
        }
    } catch (const std::exception &) {
        if (self)
            startOverAfterCodeFailure();
    }
}

void AuthCard::startOverAfterCodeFailure()
{
    m_password.clear();
    m_code.clear();
    m_busy = false;
    m_mfaContext.reset();
    m_error = tableText(u"landing_page.mfa.please_login_again");
    setLoginState(LoginState::password);
}
