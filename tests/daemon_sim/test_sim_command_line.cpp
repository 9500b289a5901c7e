/*
 * Checks how program arguments become socket, control and state paths, and how control mode builds
 * its command. Each test hands processSimCommandLine a full argument list and compares what it
 * returns, so no daemon runs. The expected paths are built from root(), which works only because
 * the fixture has already moved the process into the work folder.
 */
#include "sim_command_line.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs each test in a folder of its own, one level below a temporary folder, so that ".." has a
// known place too.
class SimCommandLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir(m_root.path()).mkdir(QStringLiteral("work")));
        // Saved before the move, since the current folder belongs to the whole process and would
        // otherwise stay changed for later tests.
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_root.filePath(QStringLiteral("work"))));
    }
    // Leaves the temporary folder before m_root is destroyed and deletes it.
    void TearDown() override { QDir::setCurrent(m_previous); }

    // Canonical because the temporary path may run through a symbolic link, while the current
    // folder is reported with links resolved.
    QString root() const { return QDir(m_root.path()).canonicalPath(); }

private:
    QTemporaryDir m_root;
    QString m_previous;
};

TEST_F(SimCommandLineTest, PathsAreResolvedAgainstTheCurrentFolder)
{
    const QString work = root() + QStringLiteral("/work");
    struct Row {
        QStringList arguments;
        QString socket;
        QString control;
        QString state;
    };
    // No arguments, plain relative paths, paths with dots, and absolute paths. From the work
    // folder, "../c.sock" must come out as root() plus "/c.sock", and absolute paths must pass
    // unchanged.
    const Row rows[] = {
        {{}, QStringLiteral("/var/run/rarezudov.sock"), QString(), QString()},
        {{QStringLiteral("--socket"), QStringLiteral("build/run/rarezudov.sock"), QStringLiteral("--control"),
             QStringLiteral("build/run/control.sock"), QStringLiteral("--state"),
             QStringLiteral("build/run/state.json")},
            work + QStringLiteral("/build/run/rarezudov.sock"), work + QStringLiteral("/build/run/control.sock"),
            work + QStringLiteral("/build/run/state.json")},
        {{QStringLiteral("--socket"), QStringLiteral("./d.sock"), QStringLiteral("--control"),
             QStringLiteral("../c.sock"), QStringLiteral("--state"), QStringLiteral("s.json")},
            work + QStringLiteral("/d.sock"), root() + QStringLiteral("/c.sock"), work + QStringLiteral("/s.json")},
        {{QStringLiteral("--socket"), QStringLiteral("/tmp/r.sock"), QStringLiteral("--control"),
             QStringLiteral("/tmp/r-control.sock"), QStringLiteral("--state"), QStringLiteral("/tmp/r-state.json")},
            QStringLiteral("/tmp/r.sock"), QStringLiteral("/tmp/r-control.sock"), QStringLiteral("/tmp/r-state.json")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.arguments.join(u' ').toStdString());
        const SimCommandLine read
            = processSimCommandLine(QStringList {QStringLiteral("rarezudov-sim")} + row.arguments);
        EXPECT_EQ(read.options.socketPath, row.socket);
        EXPECT_EQ(read.options.controlPath, row.control);
        EXPECT_EQ(read.options.statePath, row.state);
        EXPECT_FALSE(read.controlTarget.has_value());
    }
}

TEST_F(SimCommandLineTest, CtlReachesARelativeControlSocketWithTheRestAsItsCommand)
{
    const SimCommandLine read = processSimCommandLine({QStringLiteral("rarezudov-sim"), QStringLiteral("--ctl"),
        QStringLiteral("build/run/control.sock"), QStringLiteral("totp"), QStringLiteral("grace@veltrane.example")});
    EXPECT_EQ(read.controlTarget, root() + QStringLiteral("/work/build/run/control.sock"));
    // The words after the socket path are joined by one space into a single command.
    EXPECT_EQ(read.controlCommand, QByteArray("totp grace@veltrane.example"));
}

} // namespace
