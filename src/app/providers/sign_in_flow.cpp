/*
 * Takes each sign-in form through its requests to one of three ends: a loaded user, a code form,
 * or an error text. The password and single sign-on coroutines either go straight to finishSignIn
 * or leave their answer in m_mfaContext, which sendCode needs for its request. m_busy keeps a
 * second flow from starting, and m_ssoRun tells a polling loop that it has been cancelled or
 * replaced. The object can go while a request is waited for, so members are touched after a wait
 * once a QPointer shows it is still there.
 */
#include "app/providers/sign_in_flow.h"

#include "app/rpc_client/rpc_client.h"
#include "i18n/human_readable_error.h"
#include "i18n/locale_settings.h"
#include "runtime/log_desktop.h"
#include "runtime/open_url_in_browser.h"
#include "shared/detached_task.h"
#include "shared/exceptions.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

namespace {

constexpr std::chrono::seconds ssoPollPause(2);

// The closure keeps the view, not a copy of the key, so the key must outlive the stored text;
// string literals do.
SignInFlow::Text tableText(QStringView key)
{
    return [key] { return translate(key); };
}

SignInFlow::Text ssoErrorText(VeltraneAPIError code)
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
SignInFlow::Text apiErrorText(const VeltraneAPIException &error)
{
    // An error message equal to the client's text for its code is kept as the code and looked up
    // again at each reading. Any other message is kept word for word.
    if (error.message() == getHumanReableError(error.code()))
        return [code = error.code()] { return getHumanReableError(code); };
    return [message = error.message()] { return message; };
}

} // namespace

SignInFlow::SignInFlow(UserReloader reloadUser, QObject *parent)
    : QObject(parent)
    , m_reloadUser(std::move(reloadUser))
{
}

void SignInFlow::setLoginState(LoginState state)
{
    m_state = state;
    emit changed();
}

void SignInFlow::setBusy(bool busy)
{
    m_busy = busy;
    emit changed();
}

void SignInFlow::setError(Text text)
{
    m_error = std::move(text);
    emit changed();
}

void SignInFlow::setErrorText(const QString &text)
{
    // An empty function stands for no error, which errorText() tests before calling it.
    setError(text.isEmpty() ? Text() : Text([text] { return text; }));
}

void SignInFlow::useSingleSignOn()
{
    m_error = {};
    setLoginState(LoginState::sso);
}

void SignInFlow::leaveSingleSignOn()
{
    m_busy = false;
    // Makes a poll loop's run number stale. If run 1 is polling, the counter becomes 2, so the
    // loop ends at its next check and leaves the busy flag alone.
    ++m_ssoRun;
    m_error = {};
    setLoginState(LoginState::password);
}

void SignInFlow::openSignUpPage()
{
    startDetached(RPCClient::instance().userSignup());
}

QCoro::Task<> SignInFlow::finishSignIn()
{
    QPointer<SignInFlow> self(this);
    const bool loaded = co_await m_reloadUser();
    if (!self)
        co_return;
    // Thrown rather than shown here, so each flow handles it in its own way: the password form
    // shows the text, while the code form starts over.
    if (!loaded)
        throw VeltraneAPIException(VeltraneAPIError::ERR_UNKNOWN, translate(u"error.unknown_error_please_try_again"));
    m_busy = false;
    setError({});
    // Comes last, when the busy flag and the error are already cleared, and no member is touched
    // after it here.
    emit signedIn();
}

// Failures that are not the platform's: the forms have no text of their own for them.
void SignInFlow::showSignInFailure(const std::exception &error)
{
    logger().error(QStringLiteral("Sign-in failed"), LogError(error));
    m_busy = false;
    setError(tableText(u"error.unknown_error_please_try_again"));
}

void SignInFlow::showApiFailure(const VeltraneAPIException &error)
{
    // Cleared before setError, so that its one notification carries both changes.
    m_busy = false;
    setError(apiErrorText(error));
}

QCoro::Task<> SignInFlow::signInWithPassword(QString email, QString password)
{
    if (m_busy)
        co_return;
    QPointer<SignInFlow> self(this);
    // Set without setBusy because setError notifies right after it.
    m_busy = true;
    setError({});
    try {
        // Spaces around the e-mail are dropped; the password goes as typed.
        const PlatformSigninResponse answer = co_await RPCClient::instance().userSignin(email.trimmed(), password);
        if (!self)
            co_return;
        if (!answer.mfaId) {
            co_await finishSignIn();
            co_return;
        }
        m_busy = false;
        // Kept before the form changes, since sendCode takes the mfaId from it.
        m_mfaContext = answer;
        m_error = {};
        setLoginState(LoginState::mfa);
    } catch (const RequestAbandoned &) {
    } catch (const VeltraneAPIException &error) {
        if (self)
            showApiFailure(error);
    } catch (const std::exception &error) {
        if (self)
            showSignInFailure(error);
    }
}

QCoro::Task<> SignInFlow::signInWithSingleSignOn(QString email)
{
    if (m_busy)
        co_return;
    QPointer<SignInFlow> self(this);
    const quint64 run = ++m_ssoRun;
    setBusy(true);
    try {
        const SSOSession session = co_await RPCClient::instance().userSSOLogin(email.trimmed());
        if (!self)
            co_return;
        // A sign-on page that is no safe web address is not opened, and nothing is awaited from it.
        const bool opened = openUrlInBrowser(session.redirectUri, WebSchemes::httpsOnly);
        if (!opened)
            setError(tableText(u"error.nothing_was_opened_the_address_is_not_a_safe_web_address"));
        // A page that was not opened skips the loop, and the busy flag is cleared below. After a
        // pause the object is tested before its members, and a cancel made meanwhile ends the loop
        // without another request.
        while (opened && self && m_busy && run == m_ssoRun) {
            const SSOGetTokenResponse poll = co_await RPCClient::instance().userSSOGetToken(session.ssoSessionId);
            if (!self)
                co_return;
            // No response yet means the user has not finished in the browser: wait two seconds and
            // ask again.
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
    // After a cancel or a newer run the busy flag is no longer this run's to clear.
    if (self && run == m_ssoRun)
        setBusy(false);
}

QCoro::Task<> SignInFlow::sendCode(QString code)
{
    if (m_busy)
        co_return;
    QPointer<SignInFlow> self(this);
    m_busy = true;
    setError({});
    try {
        const QString mfaId = m_mfaContext && m_mfaContext->mfaId ? *m_mfaContext->mfaId : QString();
        co_await RPCClient::instance().userResponseMFA(mfaId, code.trimmed());
        if (!self)
            co_return;
        co_await finishSignIn();
    } catch (const RequestAbandoned &) {
    } catch (const VeltraneAPIException &error) {
        // A wrong code keeps the form and m_mfaContext, so the user can try another code for the
        // same sign-in. Other failures go back to the password form.
        if (self && error.code() == VeltraneAPIError::ERR_MFA_INVALID) {
            m_busy = false;
            setError(tableText(u"landing_page.mfa.invalid_code_please_try_again"));
        } else if (self) {
            startOverAfterCodeFailure();
        }
    } catch (const std::exception &) {
        if (self)
            startOverAfterCodeFailure();
    }
}

void SignInFlow::startOverAfterCodeFailure()
{
    m_busy = false;
    m_mfaContext.reset();
    // Written directly, so that listeners of startedOver can forget what was typed before
    // setLoginState announces the form and the error together.
    m_error = tableText(u"landing_page.mfa.please_login_again");
    emit startedOver();
    setLoginState(LoginState::password);
}
