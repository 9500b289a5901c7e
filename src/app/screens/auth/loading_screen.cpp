#include "app/screens/auth/loading_screen.h"

#include "app/providers/auth_provider.h"
#include "app/providers/global_provider.h"
#include "app/screens/auth/boot_error_card.h"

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
}
