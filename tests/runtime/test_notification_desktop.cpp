#include "runtime/notification_desktop.h"

#include "support/fake_notifier.h"
#include "support/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(Notification, RunsTheNotifierWithIconTitleAndMessageAsSeparateArguments)
{
    FakeNotifier notifier;
    // Quotes, substitutions and separators must reach the notifier literally, never a shell.
    const QStringList messages{QStringLiteral("Status: Connected"),
                               QStringLiteral("it's \"$(touch pwned)\" `id`; exit 1 | & > x")};
    for (const QString &message : messages)
        runTask(PushNotification().send(message));

    ASSERT_TRUE(waitUntil([&] { return notifier.calls().size() == 2; }));
    QList<QStringList> calls = notifier.calls();
    std::sort(calls.begin(), calls.end(), [](const auto &a, const auto &b) { return a.last() < b.last(); });
    for (int i = 0; i < messages.size(); ++i)
        EXPECT_EQ(calls[i], QStringList({"--icon=veltrane-qovr", "Veltrane QOVR", messages[i]}));
}

TEST(Notification, MissingNotifierIsIgnored)
{
    const QByteArray savedPath = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toUtf8());
    EXPECT_NO_THROW(runTask(PushNotification().send(QStringLiteral("Status: Connected")), std::chrono::seconds(5)));
    qputenv("PATH", savedPath);
}

} // namespace
