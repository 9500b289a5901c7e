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
#include <QWidget>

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

QCoro::Task<> startUp(QWidget &window)
{
    co_await VeltranePreferences::init();
    LocaleSettings::instance().setLocaleRaw(VeltranePreferences::getLanguage());
    co_await RunOnBoot::init();

    window.setWindowTitle(QStringLiteral("Veltrane QOVR"));
    window.resize(600, 720);
    window.show();
    window.activateWindow();

    registerStateObjects();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("veltrane-qovr"));
    QApplication::setApplicationDisplayName(QStringLiteral("Veltrane QOVR"));

    logger().info(QStringLiteral("Veltrane QOVR build %1").arg(QLatin1String(Config::CI_COMMIT_SHA)));

    QWidget window;
    QTimer::singleShot(0, &app, [&window] { startUp(window); });
    return app.exec();
}
