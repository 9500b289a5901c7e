#include "runtime/log_desktop.h"
#include "runtime/log_file.h"
#include "runtime/log_signals.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct EndCase {
    const char *name;
    void (*end)();
};

// The death test's child runs the test program afresh, and finds the parent's directory here.
constexpr const char *kDirectoryVariable = "VELTRANE_TEST_LOG_AT_THE_END";

class LogAtTheEnd : public testing::TestWithParam<EndCase> {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(kDirectoryVariable))
            qputenv(kDirectoryVariable, QFile::encodeName(dir.path()));
        directory = qEnvironmentVariable(kDirectoryVariable);
    }
    void TearDown() override { qunsetenv(kDirectoryVariable); }

    QString consolePath() const { return QDir(directory).filePath(QStringLiteral("console.txt")); }
    QString filePath() const
    {
        return QDir(directory).filePath(logFileName(QStringLiteral("gui"), QDate::currentDate()));
    }

    // In the child: logs inside the event loop, where lines are held for the loop's next wait, and
    // ends the process there.
    void logThenEnd() const
    {
        std::FILE *console = std::fopen(QFile::encodeName(consolePath()).constData(), "w");
        Logger log(console, stderr, std::make_unique<DatedLogFile>(directory, QStringLiteral("gui")));
        flushOnFatalSignals(log);
        QTimer::singleShot(0, [&] {
            log.info("route 7 connected");
            log.debug("last words");
            GetParam().end();
        });
        QEventLoop().exec();
    }

    QTemporaryDir dir;
    QString directory;
};

TEST_P(LogAtTheEnd, LosesNoLineAlreadyLogged)
{
#ifdef __SANITIZE_ADDRESS__
    // The address sanitizer keeps SIGSEGV for its own report and passes it to no other handler.
    if (std::string_view(GetParam().name) == "null_pointer_write")
        GTEST_SKIP() << "the address sanitizer owns SIGSEGV";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Under the sanitizers a fault is reported and ends the process with an exit code instead.
    const auto endedAbnormally = [](int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; };
    EXPECT_EXIT(logThenEnd(), endedAbnormally, "");

    for (const QString &path : {consolePath(), filePath()}) {
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray lines = written.readAll();
        EXPECT_TRUE(lines.contains("[I]\x1b[0m  route 7 connected\n") || lines.contains("[I]  route 7 connected\n"))
            << path.toStdString() << ": " << lines.toStdString();
        EXPECT_TRUE(lines.endsWith("[D]  last words\n")) << path.toStdString() << ": " << lines.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, LogAtTheEnd,
    testing::Values(EndCase {"abort", [] { std::abort(); }},
        EndCase {"terminated", [] { ::kill(::getpid(), SIGTERM); }},
        EndCase {"interrupted", [] { ::kill(::getpid(), SIGINT); }},
        EndCase {"null_pointer_write",
            [] {
                volatile int *nowhere = nullptr;
                *nowhere = 1;
            }}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
