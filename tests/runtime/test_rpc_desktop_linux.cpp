/*
 * Checks the line transport that talks to the daemon, using a LineServer as the far end. The
 * fixture connects the two before each test. A test then writes or closes on one side and waits in
 * waitUntil until the effect shows on the other. Handlers append to fields or locals of the test,
 * so the order of lines and disconnects can be compared directly. Tests that read the log create
 * their CapturedStdout before the action that logs, since it has to be in place by then.
 */
#include "runtime/rpc_desktop_linux.h"
#include "shared/exceptions.h"
#include "support/captured_stdout.h"
#include "support/line_server.h"
#include "support/run_task.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A transport connected to a LineServer, with one recording receive handler.
class TransportTest : public testing::Test {
protected:
    void SetUp() override
    {
        transport = std::make_unique<RPCTransportLinux>(server.path());
        transport->onReceive(recorder);
        runTask(transport->start());
        // A finished start covers the transport's side only. Without this wait a test could write
        // or disconnect before the server holds its end of the connection.
        ASSERT_TRUE(waitUntil([&] { return server.connected(); }));
    }

    LineServer server;
    std::unique_ptr<RPCTransportLinux> transport;
    QStringList received;
    // The fixture has to own the handler, because the transport does not keep a handler alive by
    // itself. Being declared last, it is destroyed first, so no line can reach `received` after
    // that list is gone.
    std::shared_ptr<ReceiveHandler> recorder
        = std::make_shared<ReceiveHandler>([this](const QString &line) { received << line; });
};

TEST(TransportStart, FailsWithGeneralErrorWhenTheDaemonSocketIsMissing)
{
    // The transport below uses the default path, so a daemon running here would accept the
    // connection and start would not fail.
    if (QFileInfo::exists(QString::fromLatin1(kRPCSocketPath)))
        GTEST_SKIP() << "a daemon socket exists on this machine";
    RPCTransportLinux transport;
    try {
        runTask(transport.start());
        FAIL() << "start succeeded";
    } catch (const GeneralError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Cannot open UNIX socket path /var/run/rarezudov.sock"));
    }
}

TEST(TransportStart, FailsWithTheSocketErrorWhenNobodyListens)
{
    QTemporaryDir dir;
    // The path exists but is an ordinary file, so the failure comes from the connection attempt
    // and not from a missing path.
    const QString path = dir.filePath(QStringLiteral("not-a-socket"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    RPCTransportLinux transport(path);
    EXPECT_THROW(runTask(transport.start()), GeneralError);
    EXPECT_EQ(transport.socketCount(), 0);
}

TEST_F(TransportTest, DeliversLinesToEveryHandlerInRegistrationOrder)
{
    QStringList order;
    auto first = std::make_shared<ReceiveHandler>([&](const QString &line) { order << "first:" + line; });
    auto second = std::make_shared<ReceiveHandler>([&](const QString &line) { order << "second:" + line; });
    transport->onReceive(first);
    transport->onReceive(second);
    // Registering the same handler again must not make it run twice per line, as the four entries
    // expected in `order` show.
    transport->onReceive(first);

    // The first write carries one whole line and the start of another: "one" arrives without its
    // carriage return, while "tw" is held until the next write completes it as "two".
    server.write("one\r\ntw");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    server.write("o\n");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (QStringList {"one", "two"}));
    EXPECT_EQ(order, (QStringList {"first:one", "second:one", "first:two", "second:two"}));
}

TEST_F(TransportTest, SkipsAHandlerWhoseOwnerIsGone)
{
    int calls = 0;
    auto shortLived = std::make_shared<ReceiveHandler>([&](const QString &) { ++calls; });
    transport->onReceive(shortLived);
    // This drops the only owning reference. The transport must then pass over the handler, while
    // the recorder still gets the line and so tells the test when to check.
    shortLived.reset();
    server.write("x\n");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(calls, 0);
}

TEST_F(TransportTest, SendWritesOneLineWithALineFeed)
{
    // The accented letter is one character in the string and the two bytes c3 a9 on the wire, so
    // comparing bytes at the server proves that UTF-8 is sent. The line feed is added by send, and
    // the server's lines come without it.
    transport->send(QString::fromUtf8("{\"k\":\"caf\xc3\xa9\"}"));
    transport->send(QStringLiteral("second"));
    ASSERT_TRUE(waitUntil([&] { return server.lines().size() == 2; }));
    EXPECT_EQ(server.lines().front(), QByteArray("{\"k\":\"caf\xc3\xa9\"}"));
    EXPECT_EQ(server.lines().back(), QByteArray("second"));
}

TEST_F(TransportTest, DaemonClosingRunsTheDisconnectHandlerAndEmptiesTheSockets)
{
    int disconnects = 0;
    transport->onDisconnectFromServer([&] { ++disconnects; });
    CapturedStdout log;
    // There is no line feed here: the closing connection must hand on the unfinished text as a
    // last line instead of dropping it.
    server.write("last words");
    server.disconnectClient();
    ASSERT_TRUE(waitUntil([&] { return disconnects == 1; }));
    EXPECT_EQ(received, QStringList {"last words"});
    EXPECT_EQ(transport->socketCount(), 0);
    EXPECT_TRUE(log.text().contains("[D]  RPCTransportLinux: Client disconnected"));
    transport->send(QStringLiteral("goes nowhere"));
}

TEST_F(TransportTest, AWriteToADaemonThatIsGoneIsLoggedAndEndsTheConnectionOnce)
{
    int disconnects = 0;
    transport->onDisconnectFromServer([&] { ++disconnects; });
    CapturedStdout log;
    server.disconnectClient();
    // Before the event loop could tell the transport that the daemon left.
    transport->send(QStringLiteral("request"));
    // The failed write empties the sockets before send returns, but the disconnect handler is only
    // waited for, as it may run later from the event loop.
    EXPECT_EQ(transport->socketCount(), 0);
    ASSERT_TRUE(waitUntil([&] { return disconnects > 0; }));
    // The condition never holds, so this just lets events run for 20 ms, time for a wrongly
    // repeated disconnect to be counted.
    waitUntil([] { return false; }, std::chrono::milliseconds(20));
    EXPECT_EQ(disconnects, 1);
    EXPECT_TRUE(log.text().contains("RPCTransportLinux: write error")) << log.text().toStdString();
    EXPECT_TRUE(log.text().contains("Broken pipe")) << log.text().toStdString();
}

TEST_F(TransportTest, ClosingWithoutDisconnectHandlerLogsAnError)
{
    CapturedStdout log;
    server.disconnectClient();
    // With no disconnect handler to count calls, the emptied socket list is the sign that the
    // close was noticed.
    ASSERT_TRUE(waitUntil([&] { return transport->socketCount() == 0; }));
    EXPECT_TRUE(log.text().contains("RPCTransportLinux: onDisconnectFromServer is not yet called"));
}

TEST_F(TransportTest, LinesAfterStopAreLostWithAnErrorLine)
{
    runTask(transport->stop());
    CapturedStdout log;
    server.write("lost\n");
    // The line is still read after stop, but no handler is left to take it, so the log is the only
    // place where its loss shows.
    ASSERT_TRUE(waitUntil([&] { return log.text().contains("RPCTransportLinux: onReceive is not yet called"); }));
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(TransportTest, MalformedUtf8IsAnErrorEventAndLaterLinesStillArrive)
{
    int disconnects = 0;
    transport->onDisconnectFromServer([&] { ++disconnects; });
    // The byte c3 opens a two-byte UTF-8 sequence and 28 cannot continue it. The server never
    // closes here, so the single disconnect and the empty socket list both come from the bad line,
    // yet "after" from the same write is still delivered.
    server.write("before\n\xc3\x28\nafter\n");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (QStringList {"before", "after"}));
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(transport->socketCount(), 0);
}

TEST_F(TransportTest, ABatchFromOneReadIsHandedOnOverSeveralPassesWithTheDisconnectLast)
{
    // Counts the turns of the event loop; a line records the turn it arrived in.
    int turns = 0;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] { ++turns; });
    // A zero interval makes the timer fire about once per turn of the loop, which turns the
    // counter into a clock of turns.
    turn.start(0);
    std::vector<int> turnOfLine;
    // Each line keeps the handler busy, so the batch takes many times a pass's budget.
    auto slow = std::make_shared<ReceiveHandler>([&](const QString &) {
        turnOfLine.push_back(turns);
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 1) { }
    });
    transport->onReceive(slow);
    transport->onDisconnectFromServer([&] { received << QStringLiteral("<disconnected>"); });

    QByteArray batch;
    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        batch += QByteArray::number(i) + '\n';
        expected << QString::number(i);
    }
    expected << QStringLiteral("<disconnected>");
    server.write(batch);
    server.disconnectClient();
    ASSERT_TRUE(waitUntil([&] { return received.size() == expected.size(); }));
    EXPECT_EQ(received, expected);
    // Equal values would mean that at least 40 ms of handler work, 1 ms for each of 40 lines, kept
    // timers and other events waiting.
    EXPECT_GT(turnOfLine.back(), turnOfLine.front()) << "the whole batch was handled in one turn of the loop";
}

TEST_F(TransportTest, AFloodLargerThanTheReadAheadArrivesWholeAndInOrder)
{
    int disconnects = 0;
    // Starts at -1 so that a disconnect that never came cannot be mistaken for one that came
    // before the first line.
    int linesAtDisconnect = -1;
    transport->onDisconnectFromServer([&] {
        ++disconnects;
        linesAtDisconnect = int(received.size());
    });
    // About four times what the socket reads ahead, ending without a terminator.
    constexpr int kLines = 40000;
    // Each line is its number padded to 100 characters, so a lost or swapped line is found by its
    // index. With 39999 line feeds the flood is 4039999 bytes.
    QByteArray flood;
    for (int i = 0; i < kLines; ++i)
        flood += QByteArray::number(i).rightJustified(100, '.') + (i + 1 < kLines ? "\n" : "");
    server.write(flood);
    server.disconnectClient();
    ASSERT_TRUE(waitUntil([&] { return disconnects > 0; }, std::chrono::seconds(60)));
    ASSERT_EQ(received.size(), kLines);
    for (int i = 0; i < kLines; ++i)
        ASSERT_EQ(received[i], QString::number(i).rightJustified(100, u'.')) << "line " << i;
    EXPECT_EQ(linesAtDisconnect, kLines);
    EXPECT_EQ(disconnects, 1);
}

TEST_F(TransportTest, SurvivesBeingDestroyedByItsOwnHandler)
{
    // The recorder was registered earlier, so it stores "a" before this handler destroys the
    // transport. The lines "b" and "c" must then be dropped, without the delivery loop touching
    // the destroyed object.
    auto destroyer = std::make_shared<ReceiveHandler>([&](const QString &) { transport.reset(); });
    transport->onReceive(destroyer);
    server.write("a\nb\nc\n");
    ASSERT_TRUE(waitUntil([&] { return transport == nullptr; }));
    // Let the deferred socket deletion run before the server goes.
    waitUntil([] { return false; }, std::chrono::milliseconds(20));
    EXPECT_EQ(received, QStringList {"a"});
}

} // namespace
