/*
 * Lays out one sign-in form at a time, chosen by the flow's login state, and passes the user's
 * input on to the flow. Clicks and submitted fields start flow calls; the flow's changed signal
 * comes back to follow(), which either rebuilds the form or refreshes its busy mark and error.
 * Typed texts live in the card's own members, so they outlast the controls that show them. The
 * pointers to controls and the stored translation closures belong to the form shown now, so
 * rebuild() resets or replaces them with each new form.
 */
#include "app/screens/auth/auth_card.h"

#include "app/components/spacing.h"
#include "app/components/vt_button.h"
#include "app/components/vt_error_text.h"
#include "app/components/vt_input.h"
#include "app/components/vt_theme.h"
#include "app/screens/auth/landing_card.h"
#include "config/config.h"
#include "i18n/locale_settings.h"
#include "runtime/open_url_in_browser.h"
#include "shared/detached_task.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
constexpr int sideMargin = 45;
constexpr int gap = 24;
constexpr int linkHeight = 24;
} // namespace

AuthCard::AuthCard(UserReloader reloadUser, QWidget *parent)
    : VTCard(LandingCard::width, LandingCard::signInHeight, parent)
    , m_flow(new SignInFlow(std::move(reloadUser), this))
{
    setAccessibleName(QStringLiteral("sign in"));
    contentLayout()->setContentsMargins(sideMargin, 0, sideMargin, 0);
    connect(m_flow, &SignInFlow::changed, this, &AuthCard::follow);
    connect(m_flow, &SignInFlow::signedIn, this, &AuthCard::signedIn);
    // The e-mail addresses are kept, so the user need not type them again. Inputs take up the
    // emptied texts when a form is next built.
    connect(m_flow, &SignInFlow::startedOver, this, [this] {
        m_password.clear();
        m_code.clear();
    });
    // Sets the error text, main button and first field, which showBusyAndError() and showEvent()
    // use without a null check.
    rebuild();
}

// When the flow already has this state, follow() would find it equal to m_shownState and build
// nothing, so that case calls rebuild() directly.
void AuthCard::setLoginState(LoginState state)
{
    if (state == m_flow->loginState())
        rebuild();
    else
        m_flow->setLoginState(state);
}

// Compares with the state that rebuild() recorded. A mere change of busy flag or error leaves the
// controls in place, and with them the cursor and focus.
void AuthCard::follow()
{
    if (m_flow->loginState() != m_shownState)
        rebuild();
    else
        showBusyAndError();
}

// Needs a finished form, since the main button and error text are used unchecked. m_ssoBack is
// null outside the single sign-on form. While busy that link reads as cancel, otherwise as the way
// back to the password form; its click handler is the same in both cases.
void AuthCard::showBusyAndError()
{
    const bool busy = m_flow->isBusy();
    m_mainButton->setLoading(busy);
    if (m_ssoBack)
        m_ssoBack->setLabel(busy ? translate(u"common.cancel") : translate(u"landing_page.sso.login_with_a_password"));
    m_errorText->setErrorText(errorText());
}

// The inputs hold their own copy of the text, so emptying the members would not show without the
// rebuild.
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
    // The error and the single sign-on link's text follow the flow.
    showBusyAndError();
}

void AuthCard::rebuild()
{
    // The old form may be the sender of the click that got us here, so it goes once control returns.
    if (m_form) {
        // Deletion waits for the event loop, so the old form leaves the layout and the screen
        // right away; otherwise it could still be seen beside the new one.
        contentLayout()->removeWidget(m_form);
        m_form->hide();
        m_form->deleteLater();
    }
    m_ssoBack = nullptr;
    // Null tells addInput() that the next input it makes is the form's first.
    m_firstField = nullptr;
    // These closures hold bare pointers to the old form's controls. Left here, they would make a
    // later retranslate() call into deleted widgets.
    m_translatedTexts.clear();
    m_shownState = m_flow->loginState();
    // The form's controls are made as its children, so deleting the form is enough to remove them.
    m_form = new QWidget(this);
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Together with the stretch added after the form's controls, this centres the form vertically
    // in the card.
    column->addStretch();
    column->addWidget(new Spacing(0, gap, m_form));
    m_errorText = new VTErrorText(errorText(), m_form);
    m_errorText->setAlignment(Qt::AlignCenter);
    column->addWidget(m_errorText);
    column->addWidget(new Spacing(0, gap, m_form));
    switch (m_shownState) {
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
    // Has to follow the switch: the builder has just set the main button, and the single sign-on
    // link gets its first label here.
    showBusyAndError();
    // During construction the card is not visible yet, and showEvent() sets the focus instead.
    if (isVisible())
        m_firstField->setFocus(Qt::OtherFocusReason);
}

void AuthCard::showEvent(QShowEvent *event)
{
    VTCard::showEvent(event);
    // Focus already inside the card stays where it is, for example in the second field when the
    // card is shown again. With no focused widget at all the test also fails, and the first field
    // gets the focus.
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

// `text` must point to a member of the card, because the edit handler keeps the pointer. The input
// starts with that text and writes each edit back to it, which is how typed texts survive a
// rebuild.
VTInput *AuthCard::addInput(
    QVBoxLayout *column, VTInputType type, QStringView labelKey, QString *text, bool clearsError)
{
    auto *input = new VTInput(type, {}, m_form);
    translated(labelKey, std::bind_front(&VTInput::setLabel, input));
    // Filled in before textEdited is connected, so restoring a stored text cannot clear an error
    // that is being shown.
    input->setText(*text);
    if (!m_firstField)
        m_firstField = input->field();
    connect(input, &VTInput::textEdited, this, [this, text, clearsError](const QString &typed) {
        *text = typed;
        // The flow is left alone while there is no error, so ordinary typing does not set its
        // error text on each key.
        if (clearsError && !m_flow->errorText().isEmpty())
            m_flow->setErrorText({});
    });
    column->addWidget(input);
    return input;
}

// Each form must call this once: the button it records is the one that shows the busy state, and
// the earlier pointer belongs to a form about to be deleted.
VTButton *AuthCard::addMainButton(QVBoxLayout *column, QStringView labelKey)
{
    m_mainButton = new VTButton({}, VTButtonType::primary, m_form);
    translated(labelKey, std::bind_front(&VTButton::setLabel, m_mainButton));
    m_mainButton->setFullWidth();
    m_mainButton->setFixedHeight(Theme::buttonHeight);
    column->addWidget(m_mainButton);
    return m_mainButton;
}

// Unlike addMainButton(), this leaves placing the link in a layout to the caller.
VTButton *AuthCard::addLink(QStringView labelKey)
{
    auto *link = new VTButton({}, VTButtonType::link, m_form);
    link->setFixedHeight(linkHeight);
    translated(labelKey, std::bind_front(&VTButton::setLabel, link));
    return link;
}

// The label is made empty and gets its text from translated(), so the first text and later
// languages take the same path.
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
    // The members are read when the lambda runs, not when the form is built, so the latest typed
    // texts are sent. Submitting either field does the same as the button, and the outcome arrives
    // through the flow's signals connected in the constructor.
    const auto signIn = [this] { startDetached(m_flow->signInWithPassword(m_email, m_password)); };
    connect(email, &VTInput::submitted, this, signIn);
    connect(password, &VTInput::submitted, this, signIn);
    connect(login, &QAbstractButton::clicked, this, signIn);
    column->addWidget(new Spacing(0, 20, m_form));

    auto *links = new QHBoxLayout;
    links->setSpacing(20);
    VTButton *signUp = addLink(u"landing_page.sign_up");
    // The left link is aligned right and the right one left, so the two texts face each other
    // across the 20 pixel gap.
    signUp->setTextAlignment(Qt::AlignRight);
    VTButton *forgot = addLink(u"landing_page.forgot_your_password");
    forgot->setTextAlignment(Qt::AlignLeft);
    links->addStretch();
    links->addWidget(signUp);
    links->addWidget(forgot);
    links->addStretch();
    column->addLayout(links);
    connect(signUp, &QAbstractButton::clicked, m_flow, &SignInFlow::openSignUpPage);
    connect(forgot, &QAbstractButton::clicked, this, [] {
        openUrlInBrowser(
            QLatin1String(Config::WEB_CONSOLE_URL) + QStringLiteral("/auth/forgot-password"), WebSchemes::httpOrHttps);
    });

    VTButton *useSso = addLink(u"landing_page.use_single_signon");
    column->addWidget(useSso, 0, Qt::AlignHCenter);
    connect(useSso, &QAbstractButton::clicked, m_flow, &SignInFlow::useSingleSignOn);
}

void AuthCard::buildSsoForm(QVBoxLayout *column)
{
    addIntro(column, u"landing_page.sso.login_with_saml_sso");
    // Kept apart from m_email, so an address typed in one form does not appear in the other. With
    // false as the last argument, typing here leaves a shown error standing, unlike in the other
    // two forms.
    VTInput *email = addInput(column, VTInputType::text, u"landing_page.sso.enter_email", &m_ssoEmail, false);
    column->addWidget(new Spacing(0, gap, m_form));
    VTButton *login = addMainButton(column, u"landing_page.login");
    const auto signIn = [this] { startDetached(m_flow->signInWithSingleSignOn(m_ssoEmail)); };
    connect(email, &VTInput::submitted, this, signIn);
    connect(login, &QAbstractButton::clicked, this, signIn);
    column->addWidget(new Spacing(0, 15, m_form));
    // Labelled by the busy flag, not by one key.
    m_ssoBack = new VTButton({}, VTButtonType::link, m_form);
    m_ssoBack->setFixedHeight(linkHeight);
    column->addWidget(m_ssoBack, 0, Qt::AlignHCenter);
    // Leaving the form also ends a running single sign-on: its poll stops once it sees the card idle.
    connect(m_ssoBack, &QAbstractButton::clicked, m_flow, &SignInFlow::leaveSingleSignOn);
}

void AuthCard::buildMfaForm(QVBoxLayout *column)
{
    addIntro(column, u"landing_page.mfa.please_enter_the_code_generated_by_your_authenticator_a");
    VTInput *code = addInput(column, VTInputType::number, u"landing_page.mfa.enter_6digit_code", &m_code, true);
    // The validator matches the whole text, so "12a" is refused, while the star lets the field be
    // emptied. It is a child of the input and goes with it.
    code->setInputFilter(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), code));
    column->addWidget(new Spacing(0, gap, m_form));
    VTButton *ok = addMainButton(column, u"common.ok");
    const auto send = [this] { startDetached(m_flow->sendCode(m_code)); };
    connect(code, &VTInput::submitted, this, send);
    connect(ok, &QAbstractButton::clicked, this, send);
}
