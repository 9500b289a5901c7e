#include "app/main_app.h"
#include "app/main_app_on_desktop.h"
#include "app/providers/app_router_provider.h"
#include "app/providers/auth_provider.h"
#include "app/providers/global_provider.h"
#include "app/providers/page_refresh_provider.h"
#include "app/providers/shroud_platform_provider.h"
#include "app/providers/umbral_access_provider.h"
#include "app/providers/umbral_service_provider.h"
#include "app/providers/veltrane_preferences.h"
#include "config/config.h"
#include "i18n/locale_settings.h"
#include "runtime/log_desktop.h"
#include "runtime/run_on_boot_desktop.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QTimer>

#include <memory>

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

QCoro::Task<> startUp(std::unique_ptr<MainAppOnDesktop> &window)
{
    co_await VeltranePreferences::init();
    LocaleSettings::instance().setLocaleRaw(VeltranePreferences::getLanguage());
    co_await RunOnBoot::init();

    registerStateObjects();
    // Showing the main screen starts the boot.
    window = std::make_unique<MainAppOnDesktop>(new MainApp);
    window->show();
    window->activateWindow();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("veltrane-qovr"));
    QApplication::setApplicationDisplayName(QStringLiteral("Veltrane QOVR"));

    logger().info(QStringLiteral("Veltrane QOVR build %1").arg(QLatin1String(Config::CI_COMMIT_SHA)));

    std::unique_ptr<MainAppOnDesktop> window;
    QTimer::singleShot(0, &app, [&window] { startUp(window); });
    return app.exec();
}
