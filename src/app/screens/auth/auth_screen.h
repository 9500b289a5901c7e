#pragma once

#include "app/providers/auth_provider.h"
#include "app/screens/auth/landing_screen.h"

class AuthCard;

// The landing screen for signing in: a turning icon until the sign-in state is known, the upgrade
// notice when this client is too old, else the sign-in card. A completed sign-in opens the main view.
class AuthScreen : public LandingScreen {
    Q_OBJECT
public:
    explicit AuthScreen(QWidget *parent = nullptr);

    void refresh() override;

protected:
    // Keeps the sign-in card with what the user typed; anything else is built afresh.
    void retranslateContent() override;

private:
    // Rebuilds only when what is shown depends on something that changed, so a sign-in under way
    // keeps its card.
    void follow();

    AuthStatus m_shownStatus = AuthStatus::notReady;
    QString m_shownVersion;
    // The sign-in card while it is shown.
    AuthCard *m_card = nullptr;
};
