/*
 * Hands two-stage work to a DecodingQueue and checks where each stage runs and when. The first
 * stage sleeps and notes its thread; the callable it returns appends a name to a list, so the list
 * records what was delivered and in which order. The tests go from an idle queue to a busy one,
 * then to one destroyed or emptied with work still in it.
 */
#include "app/rpc_client/decoding_queue.h"
#include "support/run_task.h"

#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Work that takes `time`, notes the thread it ran on, and delivers `name` to `delivered`.
DecodingQueue::Work work(QStringList &delivered, QString name, std::chrono::milliseconds time = 0ms,
    std::shared_ptr<QThread *> ranOn = std::make_shared<QThread *>())
{
    return [&delivered, name, time, ranOn] {
        std::this_thread::sleep_for(time);
        *ranOn = QThread::currentThread();
        // The list is touched in this second stage alone: a name missing from it means the work
        // was not delivered, even if its first stage ran.
        return [&delivered, name] { delivered << name; };
    };
}

TEST(DecodingQueue, LightWorkWithNothingAheadIsDeliveredAtOnceOnTheCallersThread)
{
    DecodingQueue queue;
    QStringList delivered;
    const auto ranOn = std::make_shared<QThread *>();
    queue.decode(work(delivered, QStringLiteral("small"), 0ms, ranOn), false);
    EXPECT_EQ(delivered, QStringList {QStringLiteral("small")});
    EXPECT_EQ(*ranOn, QThread::currentThread());
    EXPECT_EQ(queue.waiting(), 0);
}

TEST(DecodingQueue, HeavyWorkRunsOffTheCallersThreadAndEverythingIsDeliveredInTheOrderGiven)
{
    DecodingQueue queue;
    QStringList delivered;
    const auto heavyRanOn = std::make_shared<QThread *>();
    const auto lightRanOn = std::make_shared<QThread *>();
    queue.decode(work(delivered, QStringLiteral("large"), 50ms, heavyRanOn), true);
    // Behind the large one: delivered after it, although its own work is quicker.
    queue.decode(work(delivered, QStringLiteral("small behind"), 0ms, lightRanOn), false);
    queue.decode(work(delivered, QStringLiteral("large again"), 10ms), true);
    EXPECT_TRUE(delivered.isEmpty());
    // The light work counts too, as it waits for its turn behind the large one.
    EXPECT_EQ(queue.waiting(), 3);

    ASSERT_TRUE(waitUntil([&] { return queue.waiting() == 0; }));
    EXPECT_EQ(delivered,
        (QStringList {QStringLiteral("large"), QStringLiteral("small behind"), QStringLiteral("large again")}));
    EXPECT_NE(*heavyRanOn, QThread::currentThread());
    EXPECT_NE(*lightRanOn, QThread::currentThread());

    // Nothing waits any more: light work is done at once again.
    queue.decode(work(delivered, QStringLiteral("small after"), 0ms), false);
    // Three names came before; the fourth is there with no wait in between, so decode() itself
    // delivered it.
    EXPECT_EQ(delivered.size(), 4);
}

TEST(DecodingQueue, WorkUnderWayWhenTheQueueGoesIsNeverDelivered)
{
    // Declared outside the block so that it outlives the queue and a late delivery would still
    // show up in it.
    QStringList delivered;
    {
        DecodingQueue queue;
        queue.decode(work(delivered, QStringLiteral("running"), 30ms), true);
        queue.decode(work(delivered, QStringLiteral("not begun"), 0ms), true);
        // Let the first begin.
        std::this_thread::sleep_for(5ms);
    }
    // The condition stays false, so this waits out its 100ms, well past the 30ms the first work
    // needs.
    waitUntil([] { return false; }, 100ms);
    EXPECT_TRUE(delivered.isEmpty());
}

TEST(DecodingQueue, DroppedWorkIsNeverDeliveredAndWorkGivenAfterIs)
{
    DecodingQueue queue;
    QStringList delivered;
    queue.decode(work(delivered, QStringLiteral("large"), 20ms), true);
    queue.decode(work(delivered, QStringLiteral("small behind"), 0ms), false);
    queue.drop();
    EXPECT_EQ(queue.waiting(), 0);
    // Nothing counts as waiting ahead of it any more.
    queue.decode(work(delivered, QStringLiteral("small after"), 0ms), false);
    queue.decode(work(delivered, QStringLiteral("large after"), 0ms), true);

    ASSERT_TRUE(waitUntil([&] { return queue.waiting() == 0; }));
    // Gives the dropped 20ms work time to turn up wrongly before the list is compared.
    waitUntil([] { return false; }, 50ms);
    EXPECT_EQ(delivered, (QStringList {QStringLiteral("small after"), QStringLiteral("large after")}));
}

} // namespace
