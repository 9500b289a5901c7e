#include "app/screens/main_page/coalesced_refresh.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A burst of changes from several followed objects is one refresh, after the pass that brought it.
TEST(CoalescedRefresh, ABurstOfChangesIsOneRefreshAfterThePass)
{
    auto screen = std::make_unique<QObject>();
    QTimer first;
    QTimer second;
    int refreshes = 0;
    (new CoalescedRefresh(screen.get(), [&refreshes] { ++refreshes; }))
        ->follow(&first, &QTimer::objectNameChanged)
        ->follow(&second, &QTimer::objectNameChanged);

    for (const char *name : {"a", "b", "c"}) {
        first.setObjectName(QString::fromUtf8(name));
        second.setObjectName(QString::fromUtf8(name));
    }
    EXPECT_EQ(refreshes, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 1);

    first.setObjectName(QStringLiteral("d"));
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 2);

    // A screen gone is refreshed no more.
    first.setObjectName(QStringLiteral("e"));
    screen.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 2);
}

} // namespace
