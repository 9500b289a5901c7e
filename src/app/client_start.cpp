#include "app/client_start.h"

#include "app/application.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_topbar.h"
#include "app/main_app.h"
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
#include "runtime/log_qt_messages.h"
#include "runtime/rpc_desktop_linux.h"
#include "runtime/run_on_boot_desktop.h"
#include "shared/detached_task.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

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

// The program's name, version and build identifier, as --version prints them and the log begins.
QString programIdentity()
{
    return QStringLiteral("Veltrane QOVR %1 (build %2)")
        .arg(QLatin1String(VELTRANE_APP_VERSION), QLatin1String(Config::CI_COMMIT_SHA));
}

} // namespace

QCoro::Task<> startClient(std::unique_ptr<MainAppOnDesktop> &window)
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

bool startProgram(QApplication &app, bool noDisplay, std::unique_ptr<MainAppOnDesktop> &window)
{
    QApplication::setApplicationName(QStringLiteral("veltrane-qovr"));
    QApplication::setApplicationDisplayName(QStringLiteral("Veltrane QOVR"));
    // Qt's own warnings belong in the log that a bug report attaches; the name above places that log.
    logQtMessagesTo(logger());

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption version(QStringList {QStringLiteral("v"), QStringLiteral("version")},
        QStringLiteral("Print the name, version and build identifier, and exit."));
    parser.addOption(version);
    // For development only: two clients, each with its own stand-in daemon, on one machine.
    const QCommandLineOption daemonSocket(QStringLiteral("daemon-socket"),
        QStringLiteral("For development: reach the daemon on PATH instead of %1.").arg(QLatin1String(kRPCSocketPath)),
        QStringLiteral("PATH"));
    parser.addOption(daemonSocket);
    parser.process(app);
    if (parser.isSet(version)) {
        std::puts(qPrintable(programIdentity()));
        std::exit(EXIT_SUCCESS);
    }
    if (noDisplay) {
        std::fputs("veltrane-qovr: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)\n", stderr);
        return false;
    }
    // Started before anything else: reading the system's fonts is the longest step to the first frame.
    VTFonts::preload();
    VTTopbar::preloadLogo();

    logger().info(programIdentity());
    if (parser.isSet(daemonSocket)) {
        const QString path = parser.value(daemonSocket);
        logger().info(QStringLiteral("Using the daemon socket %1 given on the command line").arg(path));
        VeltraneApplication::instance().setTransportFactory([path]() -> QCoro::Task<std::shared_ptr<RPCTransport>> {
            co_return std::make_shared<RPCTransportLinux>(path);
        });
    }

    QTimer::singleShot(0, &app, [&window] { startDetached(startClient(window)); });
    return true;
}
