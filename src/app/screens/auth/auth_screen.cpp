/*
 * Chooses what the landing screen shows from the sign-in status: a loading icon, the upgrade
 * notice or the sign-in card. Changes in AuthProvider reach follow(), which compares them with the
 * status and version recorded by the last refresh() and calls it again when they call for other
 * content.
 */
#include "app/screens/auth/auth_screen.h"

#include "app/providers/app_router_provider.h"
#include "app/screens/auth/auth_card.h"
#include "app/screens/auth/need_to_upgrade_card.h"

namespace {

std::optional<QString> tagOf(const std::optional<VeltraneVersion> &version)
{
    return version ? std::optional(version->tag) : std::nullopt;
}

// An unknown version becomes an empty string, so it can be compared with m_shownVersion directly.
QString currentTag()
{
    return tagOf(AuthProvider::instance().currentVersion()).value_or(QString());
}

// Both settled states show the sign-in card.
bool showsCard(AuthStatus status)
{
    return status == AuthStatus::loggedIn || status == AuthStatus::loggedOut;
}

} // namespace

AuthScreen::AuthScreen(QWidget *parent)
    : LandingScreen(parent)
{
    connect(&AuthProvider::instance(), &AuthProvider::changed, this, &AuthScreen::follow);
    refresh();
}

void AuthScreen::follow()
{
    const AuthStatus status = AuthProvider::instance().status();
    // Going from loggedOut to loggedIn, for instance, counts as the same content, so the card is
    // not replaced in the middle of its own sign-in.
    const bool sameContent = status == m_shownStatus || (showsCard(status) && showsCard(m_shownStatus));
    if (!sameContent || currentTag() != m_shownVersion)
        refresh();
}

void AuthScreen::retranslateContent()
{
    if (m_card)
        m_card->retranslate();
    else
        refresh();
}

void AuthScreen::refresh()
{
    auto &auth = AuthProvider::instance();
    // Cleared before the early returns below, so that retranslateContent() does not reach for a
    // card that other content has replaced.
    m_card = nullptr;
    m_shownStatus = auth.status();
    m_shownVersion = currentTag();
    switch (m_shownStatus) {
    case AuthStatus::notReady:
        setContent(loadingIcon());
        return;
    case AuthStatus::mustUpgrade: {
        const auto &latest = auth.latestVersion();
        setContent(
            new NeedToUpgradeCard(tagOf(auth.currentVersion()), tagOf(latest), latest ? latest->url : QString()));
        return;
    }
    case AuthStatus::loggedIn:
    case AuthStatus::loggedOut:
        break;
    }
    m_card = new AuthCard([]() { return AuthProvider::instance().reloadUser(); });
    connect(
        m_card, &AuthCard::signedIn, this, [] { AppRouterProvider::instance().navigateTo(AppRoute::umbralAccess); });
    setContent(m_card);
}
