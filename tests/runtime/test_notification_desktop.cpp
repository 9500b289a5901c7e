#include "runtime/notification_desktop.h"

#include "shared/process_scope.h"
#include "support/fake_notifier.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(Notification, RunsTheNotifierWithIconTitleAndMessageAsSeparateArguments)
{
    FakeNotifier notifier;
    // Quotes, substitutions and separators must reach the notifier literally, never a shell.
    const QStringList messages {
        QStringLiteral("Status: Connected"), QStringLiteral("it's \"$(touch pwned)\" `id`; exit 1 | & > x")};
    for (const QString &message : messages)
        runTask(PushNotification().send(message));

    ASSERT_TRUE(waitUntil([&] { return notifier.calls().size() == 2; }));
    QList<QStringList> calls = notifier.calls();
    std::sort(calls.begin(), calls.end(), [](const auto &a, const auto &b) { return a.last() < b.last(); });
    for (int i = 0; i < messages.size(); ++i)
        EXPECT_EQ(calls[i], QStringList({"--icon=veltrane-qovr", "Veltrane QOVR", messages[i]}));
}

// Messages that come while a notifier runs: as many as there are notifiers free are each shown as
// they are; a flood is shown as one summary instead of its backlog, never with more notifiers at once
// than allowed.
TEST(Notification, WhileANotifierRunsAFewMessagesShowAsTheyAreAndAFloodAsOneSummary)
{
    const auto summary = [](int count) { return QStringLiteral("%1 more").arg(count); };
    struct Case {
        int behind;
        QStringList shown;
    };
    const Case cases[] {
        {2, {"status 0", "status 1", "status 2"}},
        {999, {"999 more", "status 0"}},
    };
    for (const Case &row : cases) {
        // Runs of earlier rows and tests end first; a run is counted until it has been reaped.
        ASSERT_TRUE(waitUntil([] { return FakeNotifier::running() == 0; }));
        FakeNotifier notifier(0.3);
        for (int i = 0; i <= row.behind; ++i)
            runTask(PushNotification().send(QStringLiteral("status %1").arg(i), summary));

        int mostAtOnce = 0;
        waitUntil([&] {
            mostAtOnce = std::max(mostAtOnce, FakeNotifier::running());
            return notifier.calls().size() >= row.shown.size() && FakeNotifier::running() == 0;
        });
        QCoreApplication::processEvents();
        EXPECT_LE(mostAtOnce, PushNotificationSingleton::kMostRunning) << row.behind;
        EXPECT_EQ(notifier.messages(), row.shown) << row.behind;
        for (const QStringList &call : notifier.calls())
            EXPECT_EQ(call.mid(0, 2), QStringList({"--icon=veltrane-qovr", "Veltrane QOVR"}));
    }
}

// A notification raised just before the application ends still shows: the sender's end waits for the
// notifiers still running instead of killing them.
TEST(Notification, ANotifierStillRunningWhenTheSenderEndsFinishesItsMessage)
{
    ASSERT_TRUE(waitUntil([] { return FakeNotifier::running() == 0; }));
    FakeNotifier notifier(0.3);
    {
        const ProcessScope scope;
        runTask(PushNotification().send(QStringLiteral("Status: Disconnected")));
    }
    EXPECT_EQ(notifier.messages(), QStringList {QStringLiteral("Status: Disconnected")});
}

qsizetype openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
}

// One notification per route event: a missing notifier must cost nothing that adds up.
TEST(Notification, MissingNotifierIsIgnoredAndLeavesNoDescriptorBehind)
{
    const QByteArray savedPath = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toUtf8());
    // What the first notification sets up once (a thread's event loop opens its descriptor in its own
    // time) is counted before, so only what each further one leaves behind would show.
    EXPECT_NO_THROW(runTask(PushNotification().send(QStringLiteral("Status: Connected")), std::chrono::seconds(5)));
    waitUntil([] { return false; }, std::chrono::milliseconds(100));
    const qsizetype before = openDescriptors();
    for (int i = 0; i < 50; ++i)
        EXPECT_NO_THROW(runTask(PushNotification().send(QStringLiteral("Status: Connected")), std::chrono::seconds(5)));
    EXPECT_TRUE(waitUntil([&] { return openDescriptors() <= before; })) << openDescriptors() - before << " more";
    qputenv("PATH", savedPath);
}

} // namespace
