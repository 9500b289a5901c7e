#include "runtime/log_rotation.h"

#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(LogRotation, FindsOnlyTodaysFilesDirectlyInTheDirectory)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    touch(root.filePath("gui_05_03_2024.log"));
    touch(root.filePath("gui_5_3_2024.log"));
    touch(root.filePath("gui_06_03_2024.log"));
    ASSERT_TRUE(root.mkdir("old"));
    touch(root.filePath("old/gui_05_03_2024.log"));
    ASSERT_TRUE(root.mkdir("dir_05_03_2024"));
    ASSERT_TRUE(QFile::link(root.filePath("gui_06_03_2024.log"), root.filePath("link_05_03_2024.log")));
    ASSERT_TRUE(QFile::link(root.filePath("missing"), root.filePath("broken_05_03_2024.log")));

    LogRotation rotation([&] { return dir.path(); });
    QStringList found = runTask(rotation.fetchTodaysLogFilePath(QDate(2024, 3, 5)));
    found.sort();

    EXPECT_EQ(found, QStringList({root.filePath("gui_05_03_2024.log"), root.filePath("link_05_03_2024.log")}));
    EXPECT_EQ(rotation.directoryPath, dir.path());
}

TEST(LogRotation, EmptyDirectoryGivesEmptyList)
{
    QTemporaryDir dir;
    LogRotation rotation([&] { return dir.path(); });
    EXPECT_TRUE(runTask(rotation.fetchTodaysLogFilePath()).isEmpty());
}

TEST(LogRotation, AsksThePlatformOnceMoreAfterAFailure)
{
    int calls = 0;
    LogRotation recovers([&] { return ++calls == 1 ? QString() : QStringLiteral("/tmp/support"); });
    EXPECT_EQ(runTask(recovers.getLogDriectoryLocation()), QStringLiteral("/tmp/support"));
    EXPECT_EQ(calls, 2);

    calls = 0;
    LogRotation fails([&] { return ++calls, QString(); });
    EXPECT_THROW(runTask(fails.getLogDriectoryLocation()), LogDirectoryError);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(fails.directoryPath.isEmpty());
}

} // namespace
