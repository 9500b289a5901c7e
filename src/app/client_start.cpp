#include "app/client_start.h"

#include "app/components/vt_fonts.h"
#include "app/main_app.h"
#include "app/providers/app_router_provider.h"
#include "app/providers/auth_provider.h"
#include "app/providers/global_provider.h"
#include "app/providers/page_refresh_provider.h"
#include "app/providers/shroud_platform_provider.h"
#include "app/providers/umbral_access_provider.h"
#include "app/providers/umbral_service_provider.h"
#include "app/providers/veltrane_preferences.h"
#include "i18n/locale_settings.h"
#include "runtime/run_on_boot_desktop.h"

namespace {

// Creates the state objects in the order in which they depend on each other.
void registerStateObjects()
{
    GlobalProvider::instance();
    AppRouterProvider::instance();
    AuthProvider::instance();
    UmbralAccessProvider::instance();
    UmbralServiceProvider::instance();
    ShroudPlatformProvider::instance();
    PageRefreshProvider::instance();
}

} // namespace

QCoro::Task<> startClient(std::unique_ptr<MainAppOnDesktop> &window)
{
    VTFonts::preload();
    co_await VeltranePreferences::init();
    LocaleSettings::instance().setLocaleRaw(VeltranePreferences::getLanguage());
    co_await RunOnBoot::init();

    registerStateObjects();
    // Showing the main screen starts the boot.
    window = std::make_unique<MainAppOnDesktop>(new MainApp);
    window->show();
    window->activateWindow();
}
