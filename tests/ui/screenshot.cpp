#include "ui/screenshot.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

void saveScreenshot(QWidget *widget, const QString &name)
{
    QApplication::processEvents();
    QApplication::processEvents();
    const QDir dir(QStringLiteral(VELTRANE_SCREENSHOT_DIR));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(widget->grab().save(dir.filePath(name + QStringLiteral(".png"))));
}
