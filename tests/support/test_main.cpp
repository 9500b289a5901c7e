/*
 * Runs the linked tests inside one Qt application and one process scope, without needing a
 * display.
 */
#include "shared/process_scope.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

#ifdef VELTRANE_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    TestApplication app(argc, argv);
    const ProcessScope scope;
    TestApplication::setApplicationName(QStringLiteral("veltrane-qovr-test"));
    // Parameter tables are evaluated during this call, so the application and scope must already
    // exist.
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
