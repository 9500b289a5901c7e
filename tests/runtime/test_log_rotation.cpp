/*
 * Checks how LogRotation finds the log of a given day and how it asks for its directory. The
 * directory comes from a callable passed to the constructor, so the tests can point it at a
 * temporary folder or make it fail, and runTask() turns each asynchronous call into a plain result
 * or exception.
 */
#include "runtime/log_rotation.h"

#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates an empty file. A failed ASSERT_TRUE leaves only this function, so the calling test still
// runs on.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(LogRotation, FindsOnlyTodaysOwnLogDirectlyInTheDirectory)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    touch(root.filePath("gui_05_03_2024.log"));
    // Each entry from here on is a near miss: no zero padding, another day, another prefix, an
    // extra ending, a subfolder, a folder and a link.
    touch(root.filePath("gui_5_3_2024.log"));
    touch(root.filePath("gui_06_03_2024.log"));
    touch(root.filePath("other_05_03_2024.log"));
    touch(root.filePath("gui_05_03_2024.log.old"));
    ASSERT_TRUE(root.mkdir("old"));
    touch(root.filePath("old/gui_05_03_2024.log"));
    ASSERT_TRUE(root.mkdir("dir_05_03_2024"));
    ASSERT_TRUE(QFile::link(root.filePath("gui_06_03_2024.log"), root.filePath("link_05_03_2024.log")));

    LogRotation rotation([&] { return dir.path(); }, QStringLiteral("gui"));
    EXPECT_EQ(
        runTask(rotation.fetchTodaysLogFilePath(QDate(2024, 3, 5))), QStringList {root.filePath("gui_05_03_2024.log")});
    // The lookup also stores the directory it was given.
    EXPECT_EQ(rotation.directoryPath, dir.path());
}

// Whatever a link of the log's name points at, a file elsewhere or nothing, it is not the log.
TEST(LogRotation, ALinkOrFolderOfTheLogsNameIsNoLog)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    touch(root.filePath("secret"));
    ASSERT_TRUE(root.mkdir("old"));
    LogRotation rotation([&] { return dir.path(); }, QStringLiteral("gui"));
    const QString log = root.filePath("gui_05_03_2024.log");
    for (const QString &target : {root.filePath("secret"), root.filePath("missing"), root.filePath("old")}) {
        SCOPED_TRACE(target.toStdString());
        ASSERT_TRUE(QFile::link(target, log));
        EXPECT_TRUE(runTask(rotation.fetchTodaysLogFilePath(QDate(2024, 3, 5))).isEmpty());
        // Removes the link and not its target, which frees the name for the next round and for the
        // folder below.
        ASSERT_TRUE(QFile::remove(log));
    }
    ASSERT_TRUE(root.mkdir("gui_05_03_2024.log"));
    EXPECT_TRUE(runTask(rotation.fetchTodaysLogFilePath(QDate(2024, 3, 5))).isEmpty());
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
    // An empty answer counts as a failure, so the second call supplies the path.
    LogRotation recovers([&] { return ++calls == 1 ? QString() : QStringLiteral("/tmp/support"); });
    EXPECT_EQ(runTask(recovers.getLogDriectoryLocation()), QStringLiteral("/tmp/support"));
    EXPECT_EQ(calls, 2);

    calls = 0;
    // The comma operator counts the call and then returns an empty string. Two failures in a row
    // end in the exception, with no third try and no path stored.
    LogRotation fails([&] { return ++calls, QString(); });
    EXPECT_THROW(runTask(fails.getLogDriectoryLocation()), LogDirectoryError);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(fails.directoryPath.isEmpty());
}

} // namespace
