/*
 * Checks that a screen has at most one load in flight, and what ends it. A platform error makes
 * ScreenLoads wait and try again, another exception such as a runtime_error goes to the failure
 * handler, and an abandoned request is thrown on to the caller. Asking again for a screen whose
 * load is running only swaps in the newer attempt for the next retry. ScreenLoads is one shared
 * instance, so the fixture shortens its retry delay and must put it back.
 */
#include "app/providers/screen_loads.h"

#include "shared/exceptions.h"
#include "shared/request_abandoned.h"
#include "support/captured_stdout.h"
#include "support/run_task.h"

#include <QCoro/QCoroTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// A screen's data source that fails with a platform error a given number of times, then answers.
struct Source {
    // Failures still to come; each failing attempt takes one off.
    int platformErrors = 0;
    int attempts = 0;
    std::chrono::milliseconds answerTime = 0ms;

    ScreenLoads::Attempt attempt()
    {
        // The attempt holds a pointer to this Source, which must outlive every load that may still
        // run it.
        return [this]() -> QCoro::Task<> {
            ++attempts;
            if (answerTime > 0ms)
                co_await QCoro::sleepFor(answerTime);
            if (platformErrors > 0) {
                --platformErrors;
                throw VeltraneAPIException(VeltraneAPIError::ERR_UNKNOWN, QStringLiteral("busy platform"));
            }
        };
    }
};

class ScreenLoadsTest : public testing::Test {
protected:
    void SetUp() override { loads.setRetryDelay(20ms); }
    void TearDown() override
    {
        // A load still waiting to retry holds the fixture in its failure handler, so it is ended
        // and awaited before the fixture goes and the longer delay returns.
        loads.endAll();
        waitUntil([this] { return loads.loadsInFlight(screen) == 0; });
        loads.setRetryDelay(5s);
    }

    QCoro::Task<> load(Source &source)
    {
        return loads.load(screen, source.attempt(), [this](const std::exception &error) { failures << error.what(); });
    }

    ScreenLoads &loads = ScreenLoads::instance();
    const AppRoute screen = AppRoute::umbralAccess;
    QStringList failures;
};

TEST_F(ScreenLoadsTest, PlatformErrorsAreRetriedUntilTheDataComes)
{
    Source source {.platformErrors = 2};
    CapturedStdout log;
    runTask(load(source));
    EXPECT_EQ(source.attempts, 3);
    EXPECT_EQ(log.text().count(QStringLiteral("Veltrane API error: busy platform. Retrying in 5 seconds.")), 2);
    EXPECT_EQ(loads.loadsInFlight(screen), 0);
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(ScreenLoadsTest, ALoadAskedForWhileOneIsInFlightAddsNothingAndTakesItOver)
{
    // The 30 ms answer keeps the first load in flight while the second source asks three times.
    Source first {.platformErrors = 1, .answerTime = 30ms};
    Source second;
    QCoro::Task<> running = load(first);
    EXPECT_EQ(loads.loadsInFlight(screen), 1);
    for (int tick = 0; tick < 3; ++tick)
        runTask(load(second));
    EXPECT_EQ(second.attempts, 0);
    EXPECT_EQ(loads.loadsInFlight(screen), 1);
    runTask(std::move(running));
    // The retry runs the newest attempt.
    EXPECT_EQ(first.attempts, 1);
    EXPECT_EQ(second.attempts, 1);
    EXPECT_EQ(loads.loadsInFlight(screen), 0);
    // Another screen has a load of its own.
    Source other;
    runTask(loads.load(AppRoute::shroudPlatform, other.attempt(), {}));
    EXPECT_EQ(other.attempts, 1);
}

TEST_F(ScreenLoadsTest, AnEndedLoadRetriesNoMoreUnlessAskedForAgain)
{
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "endAll" : "end");
        // So many failures that only ending the load can stop it within the test.
        Source source {.platformErrors = 1000};
        QCoro::Task<> running = load(source);
        if (all)
            loads.endAll();
        else
            loads.end(screen);
        runTask(std::move(running));
        EXPECT_EQ(source.attempts, 1);
        EXPECT_EQ(loads.loadsInFlight(screen), 0);
    }

    // Asked for again while it still waits to retry, it carries on as the screen's one load.
    Source source {.platformErrors = 2};
    QCoro::Task<> running = load(source);
    loads.end(screen);
    runTask(load(source));
    runTask(std::move(running));
    // Both calls share one load: two failures and one success make three attempts.
    EXPECT_EQ(source.attempts, 3);
}

TEST_F(ScreenLoadsTest, OtherFailuresEndTheLoadThroughItsHandler)
{
    // The co_return after the throw makes the lambda a coroutine, so the exception is raised
    // inside the task and not by the call that creates it.
    const ScreenLoads::Attempt broken = []() -> QCoro::Task<> {
        throw std::runtime_error("unreadable list");
        co_return;
    };
    runTask(loads.load(screen, broken, [this](const std::exception &error) { failures << error.what(); }));
    EXPECT_EQ(failures, QStringList {"unreadable list"});
    EXPECT_EQ(loads.loadsInFlight(screen), 0);

    // A request abandoned with its connection ends the load quietly and lets the next one start.
    const ScreenLoads::Attempt abandoned = []() -> QCoro::Task<> {
        throw RequestAbandoned {};
        co_return;
    };
    EXPECT_THROW(runTask(loads.load(screen, abandoned, {})), RequestAbandoned);
    EXPECT_EQ(loads.loadsInFlight(screen), 0);
    EXPECT_EQ(failures.size(), 1);
}

} // namespace
