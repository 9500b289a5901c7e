#include "app/client_start.h"
#include "app/rpc_client/detached_task.h"
#include "config/config.h"
#include "runtime/log_desktop.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("veltrane-qovr"));
    QApplication::setApplicationDisplayName(QStringLiteral("Veltrane QOVR"));

    logger().info(QStringLiteral("Veltrane QOVR build %1").arg(QLatin1String(Config::CI_COMMIT_SHA)));

    std::unique_ptr<MainAppOnDesktop> window;
    QTimer::singleShot(0, &app, [&window] { startDetached(startClient(window)); });
    return app.exec();
}
