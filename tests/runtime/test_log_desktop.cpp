/*
 * Checks log output from the formatting of one line up to what a Logger leaves on its console
 * stream and in its dated file. The parameterised tests call formatLogLine() directly for labels,
 * colours and escaping. The LoggerTest cases pass temporary streams to a Logger, some with a
 * DatedLogFile in a temporary directory, then read the results back. Between them they fix when
 * lines reach the file, which permissions it gets and how bad levels and failed writes are
 * reported.
 */
#include "runtime/log_desktop.h"
#include "runtime/log_file.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <utility>

#include <sys/stat.h>

namespace {

const QString esc = QStringLiteral("\x1b");

// Flushes and rewinds first, because a stdio stream needs one of these between writing and
// reading, and the text starts at the front. Every call thus returns the whole content and leaves
// the position at its end.
QString readAll(std::FILE *file)
{
    std::fflush(file);
    std::rewind(file);
    QByteArray bytes;
    char buffer[4096];
    // Only the n bytes just read are appended, as the last block is usually short. A read error
    // ends the loop just as the end of the file does.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, qsizetype(n));
    return QString::fromUtf8(bytes);
}

struct LineCase {
    const char *name;
    LogLevel level;
    QString expected;
};

class LogLineFormat : public testing::TestWithParam<LineCase> { };

TEST_P(LogLineFormat, LabelsEachLevelWithItsColour)
{
    EXPECT_EQ(formatLogLine(GetParam().level, QStringLiteral("updated service list")), GetParam().expected);
}

// Colour wraps the label alone and is reset before the two blanks, so the message keeps the
// terminal's own colour. Debug is the one level here with no colour sequence at all.
INSTANTIATE_TEST_SUITE_P(Levels, LogLineFormat,
    testing::Values(LineCase {"trace", LogLevel::trace, esc + "[38;5;244m[T]" + esc + "[0m  updated service list"},
        LineCase {"debug", LogLevel::debug, "[D]  updated service list"},
        LineCase {"info", LogLevel::info, esc + "[38;5;12m[I]" + esc + "[0m  updated service list"},
        LineCase {"warning", LogLevel::warning, esc + "[38;5;208m[W]" + esc + "[0m  updated service list"},
        LineCase {"error", LogLevel::error, esc + "[38;5;196m[E]" + esc + "[0m  updated service list"},
        LineCase {"fatal", LogLevel::fatal, esc + "[38;5;199m[FATAL]" + esc + "[0m  updated service list"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(LogLine, AppendsTheErrorAfterTwoBlanks)
{
    EXPECT_EQ(formatLogLine(LogLevel::debug, QStringLiteral("boot failed"), QStringLiteral("socket missing")),
        QStringLiteral("[D]  boot failed  ERROR: socket missing"));
}

TEST(LogMessage, WritesEachKindOfValueByItsTextForm)
{
    EXPECT_EQ(LogMessage(QVariantMap {{"a", 1}}).text(), QStringLiteral(R"({"a":1})"));
    EXPECT_EQ(LogMessage(QVariantList {1, "x"}).text(), QStringLiteral(R"([1,"x"])"));
    // ordered_json keeps insertion order, so "z" stays ahead of "a". The inner braces become an
    // array because their first element is not a string key.
    EXPECT_EQ(LogMessage(nlohmann::ordered_json {{"z", 1}, {"a", {true, nullptr}}}).text(),
        QStringLiteral(R"({"z":1,"a":[true,null]})"));
    // A JSON value that is just a string is written without quotes, unlike the "x" inside the list
    // above.
    EXPECT_EQ(LogMessage(nlohmann::ordered_json("plain")).text(), QStringLiteral("plain"));
    EXPECT_EQ(LogMessage(42).text(), QStringLiteral("42"));
    EXPECT_EQ(LogMessage(false).text(), QStringLiteral("false"));
    EXPECT_EQ(LogMessage([] { return QStringLiteral("made late"); }).text(), QStringLiteral("made late"));
}

class LoggerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        console = std::tmpfile();
        fallback = std::tmpfile();
    }
    void TearDown() override
    {
        std::fclose(console);
        std::fclose(fallback);
    }

    QTemporaryDir dir;
    // A Logger in a test body uses these streams without owning them. It is destroyed when the
    // body ends, before TearDown() closes them, and closing a tmpfile() also deletes it, so the
    // content must be read before then.
    std::FILE *console = nullptr;
    std::FILE *fallback = nullptr;
};

TEST_F(LoggerTest, WritesOneLinePerEventToConsoleAndTodaysFile)
{
    // The file is read below while this logger is still alive, so both lines must get there
    // without its destructor's help.
    Logger log(console, fallback, std::make_unique<DatedLogFile>(dir.path(), QStringLiteral("gui")));
    log.debug("first");
    log.error("second", LogError(std::runtime_error("boom")));

    EXPECT_EQ(
        readAll(console), QStringLiteral("[D]  first\n") + esc + "[38;5;196m[E]" + esc + "[0m  second  ERROR: boom\n");

    // The file is read in an editor or a mail, where colour sequences are only noise.
    QFile file(QDir(dir.path()).filePath(logFileName(QStringLiteral("gui"), QDate::currentDate())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("[D]  first\n[E]  second  ERROR: boom\n"));
}

TEST_F(LoggerTest, LinesHeldInsideTheEventLoopLeaveByThemselvesAndAWarningTakesThemAlong)
{
    Logger log(console, fallback, std::make_unique<DatedLogFile>(dir.path(), QStringLiteral("gui")));
    // Opens the file anew on each call and so sees only what has left the logger. A file that
    // cannot be opened counts as empty text, which lets the wait below go on.
    const auto fileText = [&] {
        QFile file(QDir(dir.path()).filePath(logFileName(QStringLiteral("gui"), QDate::currentDate())));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QString atTheWarning;
    bool logged = false;
    // The lines are logged from inside the condition so that this happens while the event loop
    // runs. The condition can be called many times, and std::exchange lets only the first call
    // log.
    const bool written = waitUntil([&] {
        if (!std::exchange(logged, true)) {
            log.debug("first");
            log.log(LogLevel::warning, "second");
            // Taken before control returns to the event loop, so "first" can be here only because
            // the warning took it along, in order.
            atTheWarning = fileText();
            // No later line pushes this one out, so the wait succeeds only if it leaves by itself.
            log.debug("third");
        }
        return fileText().endsWith(QStringLiteral("[D]  third\n"));
    });

    EXPECT_EQ(atTheWarning, QStringLiteral("[D]  first\n[W]  second\n"));
    EXPECT_TRUE(written) << fileText().toStdString();
    EXPECT_EQ(
        readAll(console), QStringLiteral("[D]  first\n") + esc + "[38;5;208m[W]" + esc + "[0m  second\n[D]  third\n");
}

TEST_F(LoggerTest, KeepsItsDirectoryAndFilesOwnerOnlyWhateverTheUmask)
{
    // One directory is missing along with its parent and has to be created. The other already
    // exists, with a log file, and both have to be narrowed.
    const QString fresh = dir.filePath(QStringLiteral("fresh/logs"));
    const QString older = dir.filePath(QStringLiteral("older"));
    ASSERT_TRUE(QDir().mkdir(older));
    // Qt keeps one hex digit each for owner, current user, group and others, so 0x7755 lets
    // everyone list and enter the directory, and 0x6644 below lets everyone read the file.
    QFile::setPermissions(older, QFileDevice::Permissions(0x7755));
    QFile olderFile(QDir(older).filePath(logFileName(QStringLiteral("gui"), QDate::currentDate())));
    ASSERT_TRUE(olderFile.open(QIODevice::WriteOnly));
    olderFile.setPermissions(QFileDevice::Permissions(0x6644));
    olderFile.close();

    // With no mask, nothing but the logger's own choice of mode can keep group and others out. The
    // mask belongs to the whole process, so it is put back before the checks.
    const mode_t previous = ::umask(0);
    for (const QString &directory : {fresh, older}) {
        Logger log(console, fallback, std::make_unique<DatedLogFile>(directory, QStringLiteral("gui")));
        log.info("what the user did");
    }
    ::umask(previous);

    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Qt reports the current user's rights beside the owner's, and here both are the same account.
    // The checks compare for equality, so a single group or other bit makes them fail.
    const auto ownerAndUser = QFileDevice::ReadUser | QFileDevice::WriteUser;
    for (const QString &directory : {fresh, older}) {
        EXPECT_EQ(
            QFileInfo(directory).permissions(), owner | ownerAndUser | QFileDevice::ExeOwner | QFileDevice::ExeUser)
            << directory.toStdString();
        const QFileInfo file(QDir(directory).filePath(logFileName(QStringLiteral("gui"), QDate::currentDate())));
        EXPECT_EQ(file.permissions(), owner | ownerAndUser) << file.filePath().toStdString();
    }
}

struct EscapeCase {
    const char *name;
    QString value;
    QString written;
};

class LogLineEscaping : public testing::TestWithParam<EscapeCase> { };

TEST_P(LogLineEscaping, KeepsAValueFromOutsideOnItsLineAndAwayFromTheTerminal)
{
    // The value goes into both the message and the error text, since each has to be escaped.
    const QString line = formatLogLine(
        LogLevel::debug, QStringLiteral("reqId ") + GetParam().value, QStringLiteral("bad ") + GetParam().value);
    EXPECT_EQ(line,
        QStringLiteral("[D]  reqId ") + GetParam().written + QStringLiteral("  ERROR: bad ") + GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(ControlCharacters, LogLineEscaping,
    testing::Values(EscapeCase {"forged_line", QStringLiteral("1\n[E]  forged"), QStringLiteral("1\\n[E]  forged")},
        EscapeCase {"carriage_return", QStringLiteral("1\rX"), QStringLiteral("1\\rX")},
        EscapeCase {"tab", QStringLiteral("a\tb"), QStringLiteral("a\\tb")},
        EscapeCase {"clear_screen", QStringLiteral("\x1b[2J"), QStringLiteral("\\x1b[2J")},
        EscapeCase {"window_title", QStringLiteral("\x1b]0;pwned\x07"), QStringLiteral("\\x1b]0;pwned\\x07")},
        EscapeCase {"delete", QStringLiteral("a\x7f"), QStringLiteral("a\\x7f")},
        EscapeCase {"c1_control_sequence", QStringLiteral("\u009b2J"), QStringLiteral("\\u{9b}2J")},
        EscapeCase {"unicode_line_separator", QStringLiteral("a\u2028b"), QStringLiteral("a\\u{2028}b")},
        // Format characters reorder or hide what a reader sees: a name can pass for another.
        EscapeCase {
            "right_to_left_override", QStringLiteral("cod\u202Eexe.txt"), QStringLiteral("cod\\u{202e}exe.txt")},
        EscapeCase {"directional_isolates", QStringLiteral("\u2066a\u2069\u200F"),
            QStringLiteral("\\u{2066}a\\u{2069}\\u{200f}")},
        EscapeCase {
            "tag_character_beyond_the_first_plane", QStringLiteral("a\U000E0041b"), QStringLiteral("a\\u{e0041}b")},
        EscapeCase {
            "plain_text_unchanged", QStringLiteral("caf\u00e9 \U0001F600"), QStringLiteral("caf\u00e9 \U0001F600")}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(LoggerTest, RejectsFilterOnlyLevels)
{
    // A null file leaves the logger with its console only.
    Logger log(console, fallback, nullptr);
    // These levels make sense as a threshold but not for an event. The throw must come before any
    // output, which the empty console confirms.
    for (LogLevel level : {LogLevel::all, LogLevel::nothing, LogLevel::off})
        EXPECT_THROW(log.log(level, "never"), std::invalid_argument);
    EXPECT_EQ(readAll(console), QString());
}

TEST_F(LoggerTest, ReportsAnOutputFailureInsteadOfThrowing)
{
    // On Linux, writes to this device fail for lack of space. A buffered write reports that only
    // when flushed, so the logger has to notice it within info(), its only call here.
    std::FILE *full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    Logger log(full, fallback, nullptr);
    EXPECT_NO_THROW(log.info("lost"));
    std::fclose(full);
    // Only the start is compared, which leaves the wording of the reason open.
    EXPECT_TRUE(readAll(fallback).startsWith(QStringLiteral("Logger failed to write a line: ")));
}

TEST(LogFileName, UsesTwoDigitDayAndMonth)
{
    // The day comes first: 5 March gives 05_03, where month first would give 03_05.
    EXPECT_EQ(logFileName(QStringLiteral("gui"), QDate(2024, 3, 5)), QStringLiteral("gui_05_03_2024.log"));
}

} // namespace
