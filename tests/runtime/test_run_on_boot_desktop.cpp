/*
 * Checks the autostart entry that makes the application start with the desktop session. One group
 * switches the setting on and off through RunOnBoot, with HOME pointing to a temporary directory
 * so that the user's own entries stay untouched. The other builds an AutostartEntry for programs
 * in awkwardly named directories, compares its Exec line and has the desktop's tools read it. The
 * tests therefore need desktop-file-validate and gio to be installed.
 */
#include "runtime/run_on_boot_desktop.h"

#include "support/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, so a missing entry shows up as a failed comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held, and reports success only if the whole content was taken. The file
// is closed on return, so a program started next sees it complete.
bool writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Runs `program` with `arguments`; its exit code, with its output on failure for the test log.
int run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Also false when the program could not be started, for instance because it is not installed,
    // so -1 covers both that and running longer than ten seconds.
    if (!process.waitForFinished(10000))
        return -1;
    if (process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << ": " << process.readAll().toStdString();
    return process.exitCode();
}

class RunOnBootTest : public testing::Test {
protected:
    void SetUp() override
    {
        // HOME belongs to the whole process, so it is kept here for TearDown to put back before
        // other tests run.
        m_savedHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
    }
    void TearDown() override { qputenv("HOME", m_savedHome); }

    QString entryPath() const
    {
        return m_home.filePath(QStringLiteral(".config/autostart/%1.desktop").arg(QCoreApplication::applicationName()));
    }

    QTemporaryDir m_home;
    QByteArray m_savedHome;
};

TEST_F(RunOnBootTest, SwitchingOnCreatesTheDirectoryAndAValidEntry)
{
    runTask(RunOnBoot::init());
    // Neither the redirected HOME nor init may create the directory, or the test would not show
    // that switching on does it.
    ASSERT_FALSE(QFileInfo::exists(m_home.filePath(QStringLiteral(".config"))));
    EXPECT_FALSE(runTask(RunOnBoot::isEnabled()));

    runTask(RunOnBoot::setEnabled(true));

    EXPECT_TRUE(runTask(RunOnBoot::isEnabled()));
    const QString name = QCoreApplication::applicationName();
    // The entry is compared whole, so a changed key or order fails here. Exec is expected without
    // quotes, which holds as long as the test program's own path has no character that needs them.
    EXPECT_EQ(readAll(entryPath()),
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=%1\n"
                       "Comment=%1 startup script\n"
                       "Exec=%2\n"
                       "StartupNotify=false\n"
                       "Terminal=false\n")
            .arg(name, QCoreApplication::applicationFilePath())
            .toUtf8());
    EXPECT_EQ(run(QStringLiteral("desktop-file-validate"), {entryPath()}), 0);
}

TEST_F(RunOnBootTest, SwitchingOnReplacesAndSwitchingOffIsRepeatable)
{
    runTask(RunOnBoot::init());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(entryPath()).absolutePath()));
    ASSERT_TRUE(writeAll(entryPath(), "[Desktop Entry]\nName=edited by hand\n"));
    // The hand-edited entry has no Exec line and still counts as enabled.
    EXPECT_TRUE(runTask(RunOnBoot::isEnabled()));

    runTask(RunOnBoot::setEnabled(true));
    EXPECT_TRUE(readAll(entryPath()).startsWith("[Desktop Entry]\nType=Application\n"));

    runTask(RunOnBoot::setEnabled(false));
    EXPECT_FALSE(runTask(RunOnBoot::isEnabled()));
    // The entry is already gone by now, and removing it again must not be an error.
    EXPECT_NO_THROW(runTask(RunOnBoot::setEnabled(false)));
    EXPECT_FALSE(runTask(RunOnBoot::isEnabled()));
}

TEST_F(RunOnBootTest, UnwritableDirectoryFailsToTheCaller)
{
    runTask(RunOnBoot::init());
    // A plain file where the directory should be makes the directory impossible to create.
    ASSERT_TRUE(writeAll(m_home.filePath(QStringLiteral(".config")), "not a directory"));
    EXPECT_THROW(runTask(RunOnBoot::setEnabled(true)), RunOnBootError);
}

struct ExecCase {
    const char *label;
    const char *directory;
    // The expected value after "Exec=", where ROOT stands for the temporary directory, whose path
    // is known only when the test runs.
    const char *execLine;
    bool launchable;
};

// GoogleTest finds this overload through the namespace of ExecCase and prints the label in place
// of the raw bytes of the row.
void PrintTo(const ExecCase &row, std::ostream *out)
{
    *out << row.label;
}

class AutostartExecTest : public testing::TestWithParam<ExecCase> { };

// The Exec line must hand the launcher exactly the executable's path, however the path is spelled.
TEST_P(AutostartExecTest, ExecLineStartsTheProgram)
{
    QTemporaryDir root;
    const QString directory = root.filePath(QString::fromUtf8(GetParam().directory));
    const QString program = directory + QStringLiteral("/veltrane");

    ASSERT_TRUE(QDir().mkpath(directory));
    // The script leaves a marker named after the path it was started by, so the marker appears
    // beside the program only if the launcher got that path right.
    ASSERT_TRUE(writeAll(program, "#!/bin/sh\ntouch \"$0.started\"\n"));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const AutostartEntry entry(QStringLiteral("veltrane"), program);
    const QByteArray content = entry.content();
    const QByteArray expectedExec
        = "Exec=" + QByteArray(GetParam().execLine).replace("ROOT", root.path().toUtf8()) + "\n";
    EXPECT_TRUE(content.contains(expectedExec)) << content.toStdString();

    const QString file = root.filePath(QStringLiteral("veltrane.desktop"));
    ASSERT_TRUE(writeAll(file, content));
    EXPECT_EQ(run(QStringLiteral("desktop-file-validate"), {file}), 0);
    // The desktop's own launcher checks that the program exists before it accepts the entry,
    // and it does so before it turns %% back into %, so paths with a percent sign are only validated.
    if (GetParam().launchable) {
        // The launcher's exit code does not tell whether the script has run yet, so the marker is
        // waited for.
        EXPECT_EQ(run(QStringLiteral("gio"), {QStringLiteral("launch"), file}), 0);
        EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(program + QStringLiteral(".started")); }));
    }
}

// Two layers of escaping add up in the expected lines. Inside quotes the Exec rules put a
// backslash before a dollar sign, backtick, double quote or backslash, and the file format then
// doubles every backslash. So a dollar sign is preceded by two backslashes in the file, and a
// single backslash becomes four. A percent sign is doubled in either form: "100%" is written as
// 100%%.
INSTANTIATE_TEST_SUITE_P(Paths, AutostartExecTest,
    testing::Values(ExecCase {"Plain", "plain/bin", "ROOT/plain/bin/veltrane", true},
        ExecCase {"Blanks", "Veltrane QOVR/bin", "\"ROOT/Veltrane QOVR/bin/veltrane\"", true},
        ExecCase {"ShellExpansions", "a$HOME`id`\"q\"", "\"ROOT/a\\\\$HOME\\\\`id\\\\`\\\\\"q\\\\\"/veltrane\"", true},
        ExecCase {"BackslashAndReserved", "back\\slash 'single' (x);&|<>~*?#",
            "\"ROOT/back\\\\\\\\slash 'single' (x);&|<>~*?#/veltrane\"", true},
        ExecCase {"Percent", "100%", "ROOT/100%%/veltrane", false},
        ExecCase {"PercentAndBlank", "100% sure", "\"ROOT/100%% sure/veltrane\"", false}),
    [](const testing::TestParamInfo<ExecCase> &row) { return std::string(row.param.label); });

} // namespace
