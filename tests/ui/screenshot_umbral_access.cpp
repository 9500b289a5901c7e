#include "app/components/refresh_menu.h"
#include "app/components/vt_dropdown.h"
#include "app/providers/page_refresh_provider.h"
#include "support/run_task.h"
#include "ui/screenshot.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(ScreenshotUmbralAccess, RefreshMenu)
{
    PageRefreshProvider::instance().reset();
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *menu = new RefreshMenu;
    column->addWidget(menu);
    column->addStretch();
    window.setStyleSheet(QStringLiteral("background: #f3f4f6;"));
    window.resize(360, 220);
    window.show();
    saveScreenshot(&window, QStringLiteral("refresh_menu"));

    QTest::mouseClick(menu->dropdown(), Qt::LeftButton);
    QAbstractItemView *list = menu->dropdown()->view();
    ASSERT_TRUE(waitUntil([list] { return list->isVisible(); }));
    QTest::qWait(50);
    const QPixmap under = window.grab();
    const QPixmap popup = list->window()->grab();
    QPixmap both = under;
    QPainter painter(&both);
    painter.drawPixmap(window.mapFromGlobal(list->window()->pos()), popup);
    painter.end();
    both.save(QStringLiteral(VELTRANE_SCREENSHOT_DIR "/refresh_menu_open.png"));
}

} // namespace
