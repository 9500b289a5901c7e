#include "runtime/notification_desktop.h"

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
