#include "config/config.h"
#include "runtime/log_desktop.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("veltrane-qovr"));
    QApplication::setApplicationDisplayName(QStringLiteral("Veltrane QOVR"));

    logger().info(QStringLiteral("Veltrane QOVR build %1").arg(QLatin1String(Config::CI_COMMIT_SHA)));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Veltrane QOVR"));
    window.resize(600, 720);
    window.show();
    return app.exec();
}
