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

// A burst of route events: a few notifiers at a time, and of the statuses of one route still waiting,
// only the newest is shown.
TEST(Notification, ABurstRunsAFewNotifiersAtATimeAndShowsTheNewestWaitingStatusOfASubject)
{
    // Runs of earlier tests end first; a run is counted until it has been reaped.
    ASSERT_TRUE(waitUntil([] { return FakeNotifier::running() == 0; }));
    FakeNotifier notifier(0.3);
    for (int i = 1; i <= 30; ++i)
        runTask(PushNotification().send(QStringLiteral("route 7 status %1").arg(i), QStringLiteral("route 7")));
    runTask(PushNotification().send(QStringLiteral("route 8 status"), QStringLiteral("route 8")));

    int mostAtOnce = 0;
    waitUntil([&] {
        mostAtOnce = std::max(mostAtOnce, FakeNotifier::running());
        return notifier.calls().size() >= 5;
    });
    QCoreApplication::processEvents();
    EXPECT_LE(mostAtOnce, PushNotificationSingleton::kMostRunning);
    EXPECT_EQ(notifier.messages(),
        QStringList(
            {"route 7 status 1", "route 7 status 2", "route 7 status 3", "route 7 status 30", "route 8 status"}));
    ASSERT_TRUE(waitUntil([] { return FakeNotifier::running() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(notifier.calls().size(), 5);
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
    const qsizetype before = openDescriptors();
    for (int i = 0; i < 50; ++i)
        EXPECT_NO_THROW(runTask(PushNotification().send(QStringLiteral("Status: Connected")), std::chrono::seconds(5)));
    QCoreApplication::processEvents();
    EXPECT_LE(openDescriptors(), before);
    qputenv("PATH", savedPath);
}

} // namespace
