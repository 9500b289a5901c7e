#include "app/components/vt_button.h"
#include "app/components/vt_modal.h"
#include "app/screens/main_page/settings/logs_dialog.h"
#include "models/version_model.h"
#include "runtime/log_rotation.h"
#include "support/captured_stdout.h"
#include "support/click_at.h"
#include "support/recording_program.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test reports a day of its own: test processes run side by side in one data directory.
const QDate kDay(2024, 3, 5);
const QDate kDayWithoutLogs(2024, 4, 5);
const QDate kDayWithoutMailer(2024, 5, 5);

// Whether a child of this process, such as the mail program, is still running or not yet reaped.
bool hasChildProcesses()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty())
            return true;
    }
    return false;
}

// A window to report from, and log files in the test's own data directory that go with the test.
struct ReportBug : testing::Test {
    QWidget window;
    QString logDirectory;
    QStringList written;

    void SetUp() override
    {
        logDirectory = runTask(LogRotation().getLogDriectoryLocation());
        QDir().mkpath(logDirectory);
        window.resize(600, 720);
        window.show();
    }
    void TearDown() override
    {
        for (const QString &path : written)
            QFile::remove(path);
    }

    QString logFile(const QString &name)
    {
        const QString path = QDir(logDirectory).filePath(name);
        written << path;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("a line\n") < 0)
            throw std::runtime_error("cannot write a log file");
        return path;
    }
    static QString ownLog(const QString &date)
    {
        return QCoreApplication::applicationName() + QLatin1Char('_') + date + QStringLiteral(".log");
    }
    void link(const QString &target, const QString &name)
    {
        const QString path = QDir(logDirectory).filePath(name);
        written << path;
        if (!QFile::link(target, path))
            throw std::runtime_error("cannot make a link");
    }
    VTModal *openDialog() const
    {
        for (VTModal *modal : window.findChildren<VTModal *>())
            if (modal->isVisible())
                return modal;
        return nullptr;
    }
};

TEST_F(ReportBug, PreparesTheReportWithTheDaysLogFilesAttached)
{
    RecordingProgram mailer(QStringLiteral("xdg-email"));
    const QStringList attached {logFile(ownLog(QStringLiteral("05_03_2024")))};
    logFile(ownLog(QStringLiteral("04_03_2024")));
    // Today's date in a name is not enough: only the application's own log goes, never another
    // program's nor a link to a file elsewhere.
    logFile(QStringLiteral("rarezudov_05_03_2024.log"));
    const QString secret = logFile(QStringLiteral("secret"));
    link(secret, QStringLiteral("x_05_03_2024.log"));

    runTask(shareLogFile(&window, kDay));
    ASSERT_EQ(mailer.calls().size(), 1);
    const QStringList arguments = mailer.calls().front();
    const QString tag = runTask(VeltraneVersion::currentAppVersion()).tag;
    EXPECT_EQ(arguments.mid(0, 5),
        QStringList({"--utf8", "--subject", "Log File Report", "--body",
            "We have already attached log files for you. To help us resolve the issue, Kindly provide the details to "
            "reproduce the issue:\n\n1. Open Veltrane QOVR and login\n 2. ...\n 3. ...\n\n  Environment: linux\n  "
            "Veltrane QOVR version: "
                + tag}));
    QStringList attachments;
    for (qsizetype at = 5; at + 1 < arguments.size(); at += 2) {
        EXPECT_EQ(arguments[at], QStringLiteral("--attach"));
        attachments << arguments[at + 1];
    }
    attachments.sort();
    QStringList expected = attached;
    expected.sort();
    EXPECT_EQ(attachments, expected);
    EXPECT_EQ(arguments.last(), QStringLiteral("support@veltrane.net"));
    EXPECT_EQ(openDialog(), nullptr);
}

TEST_F(ReportBug, ADayWithoutLogsPreparesNothingAndShowsNothing)
{
    RecordingProgram mailer(QStringLiteral("xdg-email"));
    logFile(ownLog(QStringLiteral("04_04_2024")));
    // A link of today's name, to a file with another name, is not the day's log.
    link(logFile(ownLog(QStringLiteral("03_04_2024"))), ownLog(QStringLiteral("05_04_2024")));
    QString logged;
    {
        CapturedStdout log;
        runTask(shareLogFile(&window, kDayWithoutLogs));
        logged = log.text();
    }
    EXPECT_TRUE(mailer.calls().isEmpty());
    EXPECT_TRUE(logged.contains(QStringLiteral("No log files found to attach.")));
    EXPECT_EQ(openDialog(), nullptr);
}

TEST_F(ReportBug, NoMailProgramToTakeTheReportIsExplained)
{
    logFile(ownLog(QStringLiteral("05_05_2024")));
    QTemporaryDir emptyPath;
    const QByteArray savedPath = qgetenv("PATH");
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "xdg-email fails" : "no xdg-email");
        qputenv("PATH", emptyPath.path().toUtf8());
        // xdg-email's own code for "no mail program found".
        std::optional<RecordingProgram> failing;
        if (installed)
            failing.emplace(QStringLiteral("xdg-email"), 3);
        CapturedStdout log;
        runTask(shareLogFile(&window, kDayWithoutMailer));
        failing.reset();
        qputenv("PATH", savedPath);
        EXPECT_TRUE(log.text().contains(QStringLiteral("Error while sharing log files: ")));
        VTModal *dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title(), QStringLiteral("No Email App Found"));
        clickAt(dialog->findChild<VTButton *>());
        EXPECT_TRUE(waitUntil([&] { return openDialog() == nullptr; }));
    }
}

TEST_F(ReportBug, SendEmailClosesTheExplanationAndPreparesTheReport)
{
    RecordingProgram mailer(QStringLiteral("xdg-email"));
    logFile(QStringLiteral("veltrane_") + QDate::currentDate().toString(QStringLiteral("dd_MM_yyyy")) + ".log");
    showReportBugDialog(&window);
    VTModal *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    VTButton *send = nullptr;
    for (VTButton *button : dialog->findChildren<VTButton *>())
        if (button->label() == QStringLiteral("Send Email"))
            send = button;
    ASSERT_NE(send, nullptr);
    clickAt(send);
    EXPECT_TRUE(waitUntil([&] { return mailer.calls().size() == 1; }));
    EXPECT_EQ(openDialog(), nullptr);
    // The report waits for the mail program to end; the test does too, so it leaves no wait behind.
    EXPECT_TRUE(waitUntil([] { return !hasChildProcesses(); }));
}

} // namespace
