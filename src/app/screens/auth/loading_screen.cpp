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
    setContent(error ? static_cast<QWidget *>(new BootErrorCard(*error)) : loadingIcon());
    // A boot that goes well replaces this screen with the main view well within a second, and a
    // user already signed in never needs the picture; a boot error stays, and shows it at once.
    setPicturePatience(error ? 0ms : 1000ms);
}
