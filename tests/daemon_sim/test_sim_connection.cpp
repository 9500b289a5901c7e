/*
 * Checks that a connection bounds the bytes it holds for a client that does not read. The two
 * kinds of output are treated differently: answers written with writeLine hold back the reading of
 * further requests, while events sent with pushLine end the connection once too much is unsent.
 * Both tests wrap the server's pending socket in a SimConnection and record the highest
 * unsentBytes seen.
 */
#include "sim_connection.h"

#include "support/run_task.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A client connected to a listening socket; the test makes the daemon's side of the connection.
class SimConnectionTest : public testing::Test {
protected:
    static constexpr qint64 maxUnsent = 64 * 1024;

    void SetUp() override
    {
        ASSERT_TRUE(server.listen(dir.filePath(QStringLiteral("s.sock"))));
        client.connectToServer(server.fullServerName());
        // Both ends must be up, as each test takes the server's end with nextPendingConnection.
        ASSERT_TRUE(client.waitForConnected(2000) && server.waitForNewConnection(2000));
    }

    QTemporaryDir dir;
    QLocalServer server;
    QLocalSocket client;
};

TEST_F(SimConnectionTest, ReadsNoFurtherWhileTheClientLeavesItsAnswersUnread)
{
    const QByteArray answer(16 * 1024, 'a');
    SimConnection connection(server.nextPendingConnection(), 1, nullptr, maxUnsent);
    int answered = 0;
    qint64 mostUnsent = 0;
    QObject::connect(&connection, &SimConnection::lineReceived, [&](SimConnection *from, const QByteArray &) {
        from->writeLine(answer);
        ++answered;
        mostUnsent = std::max(mostUnsent, from->unsentBytes());
    });

    constexpr int requests = 2000;
    for (int i = 0; i < requests; ++i)
        client.write("q\n");
    qint64 received = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            received += client.readAll().size();
            // The added byte is the line end: 2000 answers of 16384 + 1 bytes make 32770000 in
            // all.
            return received == requests * (answer.size() + 1);
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(answered, requests);
    // One answer may still be added just below the limit, so the peak is at most 65536 + 16384 + 1
    // = 81921.
    EXPECT_LE(mostUnsent, maxUnsent + answer.size() + 1);
}

TEST_F(SimConnectionTest, DisconnectsAClientThatLeavesItsEventsUnread)
{
    const QByteArray event(1024, 'e');
    SimConnection connection(server.nextPendingConnection(), 1, nullptr, maxUnsent);
    bool closed = false;
    QObject::connect(&connection, &SimConnection::closed, [&] { closed = true; });
    qint64 mostUnsent = 0;
    // The client reads nothing here. The cap of 4096 events, about 4 MB, ends the loop even if the
    // connection never closes.
    for (int i = 0; i < 4096 && !closed; ++i) {
        connection.pushLine(event);
        mostUnsent = std::max(mostUnsent, connection.unsentBytes());
    }
    EXPECT_TRUE(closed);
    EXPECT_LE(mostUnsent, maxUnsent + event.size() + 1);
}

} // namespace
