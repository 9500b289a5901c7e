#include "app/screens/auth/loading_screen.h"

#include "app/providers/auth_provider.h"
#include "app/providers/global_provider.h"
#include "app/screens/auth/boot_error_card.h"

using namespace std::chrono_literals;

LoadingScreen::LoadingScreen(QWidget *parent)
    : LandingScreen(parent)
{
    connect(&GlobalProvider::instance(), &GlobalProvider::changed, this, &LoadingScreen::refresh);
    connect(&AuthProvider::instance(), &AuthProvider::changed, this, &LoadingScreen::refresh);
    refresh();
}

void LoadingScreen::refresh()
{
    const auto &error = GlobalProvider::instance().preBootError();
    // The boot changes its state objects several times on its way to the main view: the content is
    // built again only when the error it shows changes.
    if (m_built && error == m_shownError) {
        refreshVersion();
    } else {
        setContent(error ? static_cast<QWidget *>(new BootErrorCard(*error)) : loadingIcon());
        m_built = true;
        m_shownError = error;
    }
    // A boot that goes well replaces this screen with the main view well within a second, and a
    // user already signed in never needs the picture; a boot error stays, and shows it at once.
    setPicturePatience(error ? 0ms : 1000ms);
}

void LoadingScreen::retranslateContent()
{
    m_built = false;
    refresh();
}
