/*
 * Starts two detached coroutines that fail after a short timer and checks, through captured
 * standard output, that the runtime error is logged and RequestAbandoned is not.
 */
#include "shared/detached_task.h"
#include "shared/request_abandoned.h"
#include "support/captured_stdout.h"
#include "support/run_task.h"

#include <QCoro/QCoroTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

template <typename Failure> QCoro::Task<> failLater(Failure failure, bool *ran)
{
    co_await QCoro::sleepFor(1ms);
    *ran = true;
    throw failure;
}

TEST(DetachedTask, LogsAFailureNobodyAwaitedAndStaysQuietAboutAnAbandonedRequest)
{
    CapturedStdout log;
    bool failed = false;
    bool abandoned = false;
    startDetached(failLater(std::runtime_error("disk on fire"), &failed));
    startDetached(failLater(RequestAbandoned {}, &abandoned));
    // Each flag is set right before its throw in the same resumption, so the polling condition
    // cannot run between the two.
    ASSERT_TRUE(waitUntil([&] { return failed && abandoned; }));

    const QStringList lines = log.text().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << log.text().toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("ERROR: disk on fire"))) << lines[0].toStdString();
}

} // namespace
