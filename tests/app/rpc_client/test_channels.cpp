/*
 * Tests the method and event channels by feeding them lines through a transport held in memory, so
 * no socket is involved. A test starts a request, takes its generated id from the recorded line
 * and answers with a line carrying that id. Small answers complete inside receive(), whereas large
 * ones are decoded on another thread and need the event loop to reach their caller. The tests also
 * end requests early, through a cancellation token, by destroying the channel or by resetting the
 * client, and check that a late answer changes nothing. Events are delivered from the event loop,
 * after receive() has returned.
 */
#include "app/rpc_client/event_channel_desktop.h"
#include "app/rpc_client/method_channel_desktop.h"
#include "daemon_double.h"
#include "shared/request_abandoned.h"
#include "support/captured_stdout.h"

#include <QThread>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// A transport in memory: the test sees what is sent and feeds lines and disconnects by hand.
class MemoryTransport : public RPCTransport {
public:
    QCoro::Task<> start() override { co_return; }
    // Dropping the handlers means a line fed in after the stop reaches no channel.
    QCoro::Task<> stop() override
    {
        handlers.clear();
        co_return;
    }
    void send(const QString &text) override
    {
        // Recorded before the hook runs, so a hook that answers from inside send() already finds
        // the line in the list.
        sent << text;
        if (onSend)
            onSend(text);
    }
    void onReceive(const std::shared_ptr<ReceiveHandler> &handler) override { handlers.push_back(handler); }
    // Keeps one handler: a later registration replaces the earlier one.
    void onDisconnectFromServer(DisconnectHandler handler) override { disconnect = std::move(handler); }

    // Runs the handlers on the calling thread, one after another. The loop walks the vector
    // itself, so a handler must not register another or stop the transport while it runs.
    void receive(const QString &line)
    {
        for (const auto &handler : handlers)
            (*handler)(line);
    }

    QStringList sent;
    std::function<void(const QString &)> onSend;
    std::vector<std::shared_ptr<ReceiveHandler>> handlers;
    DisconnectHandler disconnect;
};

// Takes the id the channel generated out of a sent line. A line without a text id throws, which
// fails the test instead of answering with an empty id that matches nothing.
QString reqIdOf(const QString &line)
{
    return QString::fromStdString(Json::parse(line.toStdString())["reqId"].get<std::string>());
}

QString dumped(const Json &item)
{
    return QString::fromStdString(item.dump());
}

// The channel takes the request body as JSON text under this one key, not as nested values.
QVariantMap payload(const char *json)
{
    return {{QStringLiteral("json_data"), QString::fromLatin1(json)}};
}

TEST(MethodChannel, ReturnsDataTogetherWithTheErrorClass)
{
    auto transport = std::make_shared<MemoryTransport>();
    MethodChannelDesktop channel(transport);
    auto outcome = std::make_shared<Outcome<RPCResponseWrapper>>();
    // The task returned by collect() is not kept. A QCoro task starts running at once and its
    // frame lives on until it finishes, so the request is already sent when the next line checks
    // for it.
    collect(channel.invokeMethod(QStringLiteral("get_sdk_config"), payload("{}")), outcome);
    ASSERT_EQ(transport->sent.size(), 1);
    EXPECT_EQ(channel.pendingCount(), 1);

    transport->receive(QStringLiteral(R"({"errorClass":"sdk","data":{"code":1000},"type":"procedure","reqId":"%1"})")
                           .arg(reqIdOf(transport->sent.front())));
    // The event loop has not run since the line came in, so a small answer must complete its
    // request within receive(). The error class is returned beside the data, not thrown.
    ASSERT_TRUE(outcome->done);
    ASSERT_TRUE(outcome->value);
    EXPECT_EQ(outcome->value->data, (Json {{"code", 1000}}));
    EXPECT_EQ(outcome->value->errorClass, RPCErrorClass::sdk);
    EXPECT_EQ(channel.pendingCount(), 0);
}

TEST(MethodChannel, AcceptsAResponseThatArrivesBeforeTheCallerWaits)
{
    auto transport = std::make_shared<MemoryTransport>();
    MethodChannelDesktop channel(transport);
    // Answers from inside send(), before the caller has begun to wait. The request has to be
    // registered before it is sent, or this answer would find no one and the task would never end.
    // The lambda captures the pointer by reference because a copy held in the transport's own
    // member would keep the transport alive.
    transport->onSend = [&](const QString &line) {
        transport->receive(QStringLiteral(R"({"reqId":"%1","type":"procedure","data":{}})").arg(reqIdOf(line)));
    };
    const RPCResponseWrapper response
        = runTask(channel.invokeMethod(QStringLiteral("get_route"), payload(R"({"routeId":1})")));
    EXPECT_EQ(response.data, Json::object());
    EXPECT_FALSE(response.errorClass);
}

TEST(MethodChannel, RejectsAnUnknownProcedureWithoutSending)
{
    auto transport = std::make_shared<MemoryTransport>();
    MethodChannelDesktop channel(transport);
    // The name is refused before anything is registered, so neither a sent line nor a waiting
    // entry is left behind.
    EXPECT_THROW(runTask(channel.invokeMethod(QStringLiteral("get_everything"), payload("{}"))), std::invalid_argument);
    EXPECT_TRUE(transport->sent.isEmpty());
    EXPECT_EQ(channel.pendingCount(), 0);
}

TEST(MethodChannel, IgnoresEventLinesEvenWithAWaitingId)
{
    auto transport = std::make_shared<MemoryTransport>();
    MethodChannelDesktop channel(transport);
    auto outcome = std::make_shared<Outcome<RPCResponseWrapper>>();
    collect(channel.invokeMethod(QStringLiteral("get_route"), payload("{}")), outcome);
    // The id matches a waiting request but the type is "event", so the type has to be respected
    // even when the id would match.
    transport->receive(
        QStringLiteral(R"({"reqId":"%1","type":"event","data":{}})").arg(reqIdOf(transport->sent.front())));
    EXPECT_FALSE(outcome->done);
}

TEST(MethodChannel, AGivenUpRequestEndsAsAbandonedAndItsLateResponseFindsNobody)
{
    auto transport = std::make_shared<MemoryTransport>();
    MethodChannelDesktop channel(transport);
    auto cancellation = std::make_shared<RequestCancellation>();
    auto givenUp = std::make_shared<Outcome<RPCResponseWrapper>>();
    auto kept = std::make_shared<Outcome<RPCResponseWrapper>>();
    collect(channel.invokeMethod(QStringLiteral("get_route"), payload("{}"), cancellation), givenUp);
    collect(channel.invokeMethod(QStringLiteral("get_route"), payload("{}")), kept);
    // Both requests name the same procedure, so the token and the id are what tell them apart.
    ASSERT_EQ(channel.pendingCount(), 2);

    // Ends the request within the call, with no event loop turn, and leaves the one without a
    // token waiting: the count goes from 2 to 1.
    cancellation->abandon();
    ASSERT_TRUE(givenUp->done);
    EXPECT_FALSE(givenUp->frameAlive);
    EXPECT_THROW(std::rethrow_exception(givenUp->error), RequestAbandoned);
    EXPECT_EQ(channel.pendingCount(), 1);
    // Giving up twice must neither end the finished request again nor touch the other one.
    cancellation->abandon();

    CapturedStdout log;
    transport->receive(
        QStringLiteral(R"({"reqId":"%1","type":"procedure","data":{}})").arg(reqIdOf(transport->sent.front())));
    EXPECT_TRUE(log.text().contains("Cannot find completer")) << log.text().toStdString();
    EXPECT_FALSE(kept->done);
    // A token whose request has its answer gives up nothing.
    auto answered = std::make_shared<RequestCancellation>();
    auto outcome = std::make_shared<Outcome<RPCResponseWrapper>>();
    collect(channel.invokeMethod(QStringLiteral("get_route"), payload("{}"), answered), outcome);
    transport->receive(
        QStringLiteral(R"({"reqId":"%1","type":"procedure","data":{}})").arg(reqIdOf(transport->sent.back())));
    ASSERT_TRUE(outcome->done);
    answered->abandon();
    EXPECT_FALSE(outcome->error);
    // The one still waiting is the kept request, which was never answered.
    EXPECT_EQ(channel.pendingCount(), 1);
}

// An unreadable line that names a waiting request ends it with the decoding error; its id is looked
// for only as far as the nesting that a line may have, so a line nested without bound is never built.
// The deep lines are large, and decoded off the interface thread.
TEST(MethodChannel, UnreadableResponseEndsTheRequestItNames)
{
    // Each bracket string is one million characters, so a line with both halves is about two
    // megabytes.
    const int depth = 1'000'000;
    const std::string open(depth, '[');
    const std::string deep = open + std::string(depth, ']');
    struct Case {
        const char *name;
        std::string line;
        // Whether the line is expected to end the request. In the last row the id stands behind
        // the deep nesting, where the search does not get to, so the request goes on waiting.
        bool ends;
    };
    const std::vector<Case> cases {
        {"unknown error class", R"({"reqId":"$ID","type":"procedure","data":{},"errorClass":"fatal"})", true},
        {"nested too deeply", R"({"reqId":"$ID","type":"procedure","data":)" + deep + "}", true},
        {"cut off in deep nesting", R"({"reqId":"$ID","type":"procedure","data":)" + open, true},
        {"id after deep nesting", R"({"type":"procedure","data":)" + deep + R"(,"reqId":"$ID"})", false},
    };
    for (const Case &row : cases) {
        auto transport = std::make_shared<MemoryTransport>();
        MethodChannelDesktop channel(transport);
        auto outcome = std::make_shared<Outcome<RPCResponseWrapper>>();
        collect(channel.invokeMethod(QStringLiteral("get_route"), payload("{}")), outcome);
        std::string line = row.line;
        // The id is generated for each request, so the three placeholder characters can be
        // replaced only after sending.
        line.replace(line.find("$ID"), 3, reqIdOf(transport->sent.front()).toStdString());
        transport->receive(QString::fromStdString(line));
        // Returns at once for a line that was decoded within receive(); the large ones need the
        // event loop to bring their result back.
        waitUntil([&] { return channel.decodingCount() == 0; });
        EXPECT_EQ(outcome->done, row.ends) << row.name;
        // The row that keeps waiting has no error, and rethrowing a null exception pointer is
        // undefined behaviour.
        if (outcome->done) {
            EXPECT_THROW(std::rethrow_exception(outcome->error), DecodingError) << row.name;
        }
    }
}

TEST(MethodChannel, DestroyedChannelEndsWaitingRequestsAsAbandoned)
{
    auto transport = std::make_shared<MemoryTransport>();
    auto channel = std::make_unique<MethodChannelDesktop>(transport);
    auto outcome = std::make_shared<Outcome<RPCResponseWrapper>>();
    collect(channel->invokeMethod(QStringLiteral("get_route"), payload("{}")), outcome);
    EXPECT_TRUE(outcome->frameAlive);
    // The waiting coroutine is resumed with the error and its frame is gone by the time the
    // destructor returns, so the checks below need no event loop turn.
    channel.reset();
    ASSERT_TRUE(outcome->done);
    EXPECT_FALSE(outcome->frameAlive);
    EXPECT_THROW(std::rethrow_exception(outcome->error), RequestAbandoned);
}

// A response whose data is a list long enough to be decoded off the interface thread.
QString largeResponse(const QString &reqId)
{
    Json list = Json::array();
    // The list alone has to reach the heavy limit, so the whole line, with its id and type around
    // it, is longer still. The addresses are filler: an entry past 255 would not be a valid
    // address, and nothing here parses it as one.
    for (int i = 0; list.dump().size() < MethodChannelDesktop::kHeavyLineBytes; ++i)
        list.push_back({{"_id", std::to_string(i)}, {"address", "10.0.0." + std::to_string(i)}});
    return QString::fromStdString(
        Json {{"reqId", reqId.toStdString()}, {"type", "procedure"}, {"data", {{"list", list}}}}.dump());
}

// Sends `procedure`, notes in `finished` when its caller resumes, and which thread its reader ran on.
QCoro::Task<> invokeNoting(MethodChannelDesktop &channel, QString procedure, QStringList &finished, QThread *&readOn)
{
    // The reader may run on another thread and writes through a reference, so the caller's pointer
    // has to outlive the request. It passes the envelope on unchanged; the thread is what the test
    // is after.
    MethodChannelDesktop::ResponseReader read = [&readOn](RPCResponseWrapper envelope) {
        readOn = QThread::currentThread();
        return std::any(std::move(envelope));
    };
    try {
        co_await channel.invokeMethodAndRead(procedure, payload("{}"), std::move(read));
        finished << procedure;
    } catch (const RequestAbandoned &) {
        finished << procedure + QStringLiteral(" abandoned");
    }
}

TEST(MethodChannel, ALargeAnswerIsReadOffTheInterfaceThreadAndAnswersReachTheirCallersInTheOrderTheyCame)
{
    auto transport = std::make_shared<MemoryTransport>();
    MethodChannelDesktop channel(transport);
    QStringList finished;
    QThread *largeReadOn = nullptr;
    QThread *smallReadOn = nullptr;
    auto large = invokeNoting(channel, QStringLiteral("get_nodes_list"), finished, largeReadOn);
    auto small = invokeNoting(channel, QStringLiteral("get_route"), finished, smallReadOn);

    transport->receive(largeResponse(reqIdOf(transport->sent.at(0))));
    // Quicker to decode, but it came second, so it reaches its caller second.
    transport->receive(
        QStringLiteral(R"({"reqId":"%1","type":"procedure","data":{}})").arg(reqIdOf(transport->sent.at(1))));
    // The small answer would normally complete inside receive(). Here it is held behind the large
    // one that came first, which is why both count as decoding and neither caller has resumed.
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(channel.decodingCount(), 2);

    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }));
    EXPECT_EQ(finished, (QStringList {QStringLiteral("get_nodes_list"), QStringLiteral("get_route")}));
    // The callers resume in order on the event loop, but the reader of the large answer must have
    // run on a different thread.
    EXPECT_NE(largeReadOn, QThread::currentThread());
    EXPECT_EQ(channel.pendingCount(), 0);
    EXPECT_EQ(channel.decodingCount(), 0);
}

TEST(MethodChannel, ALargeAnswerStillDecodingWhenItsRequestIsGivenUpOrItsChannelGoesReachesNobody)
{
    auto transport = std::make_shared<MemoryTransport>();
    auto channel = std::make_unique<MethodChannelDesktop>(transport);
    QStringList finished;
    QThread *readOn = nullptr;
    auto givenUp = std::make_shared<Outcome<RPCResponseWrapper>>();
    const auto cancellation = std::make_shared<RequestCancellation>();
    // The two requests lose their answers in different ways: this one through its token, the next
    // through the destruction of the channel.
    collect(channel->invokeMethod(QStringLiteral("get_nodes_list"), payload("{}"), cancellation), givenUp);
    auto dropped = invokeNoting(*channel, QStringLiteral("get_nodes_list"), finished, readOn);

    transport->receive(largeResponse(reqIdOf(transport->sent.at(0))));
    transport->receive(largeResponse(reqIdOf(transport->sent.at(1))));
    cancellation->abandon();
    ASSERT_TRUE(givenUp->done);
    EXPECT_THROW(std::rethrow_exception(givenUp->error), RequestAbandoned);
    // Destroying the channel while both answers are still on their way ends the remaining request
    // as abandoned, so its note is there before the event loop runs.
    channel.reset();
    EXPECT_EQ(finished, QStringList {QStringLiteral("get_nodes_list abandoned")});

    // Gives results from the other thread a chance to be delivered. A second note or a stored
    // value afterwards would mean that a late answer had reached a finished request.
    settle();
    EXPECT_EQ(finished, QStringList {QStringLiteral("get_nodes_list abandoned")});
    EXPECT_FALSE(givenUp->value);
}

TEST(ClientOnMemoryTransport, ALargeAnswerStillDecodingWhenTheClientResetsReachesNobody)
{
    auto transport = std::make_shared<MemoryTransport>();
    RPCClient client;
    runTask(client.start(transport));
    auto outcome = std::make_shared<Outcome<Json>>();
    collect(client._makeRPCRequest(TestRequest(RPCProcedureName::get_nodes_list)), outcome);
    ASSERT_EQ(transport->sent.size(), 1);

    transport->receive(largeResponse(reqIdOf(transport->sent.front())));
    // Decoded by now, its delivery queued ahead of the retired connection's release.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The sleep blocks this thread without running the event loop, so even an answer that has been
    // decoded cannot have been delivered, and the request still waits.
    EXPECT_EQ(client.waitingRequestCount(), 1);
    client.reset();
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    // The request must end as abandoned, although its answer was queued before the reset.
    EXPECT_FALSE(outcome->value);
    ASSERT_TRUE(outcome->error);
    EXPECT_THROW(std::rethrow_exception(outcome->error), RequestAbandoned);
}

TEST(EventChannel, DeliversEventDataAfterTheHandlerReturns)
{
    auto transport = std::make_shared<MemoryTransport>();
    EventChannelDesktop channel(transport);
    QStringList items;
    channel.receiveBroadcastStream().listen([&](const Json &item) { items << dumped(item); }, [] {});

    transport->receive(QStringLiteral(R"({"reqId":"","type":"event","data":{"type":"A","n":1}})"));
    transport->receive(QStringLiteral(R"({"reqId":"r","type":"procedure","data":{"n":2}})"));
    transport->receive(QStringLiteral(R"({"type":"event","data":{"n":3}})"));
    transport->receive(QStringLiteral(R"({"reqId":"","type":"event"})"));
    // Nothing is delivered during receive(); the listener hears of the events once the event loop
    // runs.
    EXPECT_TRUE(items.isEmpty());
    settle();
    // Two of the four lines get through. The procedure line is not an event and the line without a
    // reqId is dropped, while an event without data is delivered as null.
    EXPECT_EQ(items, (QStringList {R"({"type":"A","n":1})", "null"}));
}

TEST(EventChannel, LateListenerMissesWhatWasAlreadyDelivered)
{
    auto transport = std::make_shared<MemoryTransport>();
    EventChannelDesktop channel(transport);
    QStringList early;
    QStringList late;
    channel.receiveBroadcastStream().listen([&](const Json &item) { early << dumped(item); }, [] {});
    transport->receive(QStringLiteral(R"({"reqId":"","type":"event","data":1})"));
    // Lets the first event reach the early listener before the second one joins; otherwise it
    // could still be on its way at that point.
    settle();
    channel.receiveBroadcastStream().listen([&](const Json &item) { late << dumped(item); }, [] {});
    transport->receive(QStringLiteral(R"({"reqId":"","type":"event","data":2})"));
    settle();
    EXPECT_EQ(early, (QStringList {"1", "2"}));
    EXPECT_EQ(late, QStringList {"2"});
}

TEST(EventChannel, DisconnectClosesTheStreamOnceAfterPendingItems)
{
    auto transport = std::make_shared<MemoryTransport>();
    EventChannelDesktop channel(transport);
    QStringList seen;
    channel.receiveBroadcastStream().listen([&](const Json &item) { seen << dumped(item); }, [&] { seen << "done"; });
    transport->receive(QStringLiteral(R"({"reqId":"","type":"event","data":7})"));
    transport->disconnect();
    // A repeated disconnect must not close the stream twice, and the event fed in after it must
    // not be delivered.
    transport->disconnect();
    transport->receive(QStringLiteral(R"({"reqId":"","type":"event","data":8})"));
    settle();
    EXPECT_EQ(seen, (QStringList {"7", "done"}));
}

// Each line is decoded by the one channel whose type it names: an event line by the event channel,
// which alone reports it when it cannot be decoded.
TEST(Channels, AnEventLineIsDecodedAndReportedByTheEventChannelAlone)
{
    auto transport = std::make_shared<MemoryTransport>();
    MethodChannelDesktop method(transport);
    EventChannelDesktop events(transport);
    QStringList items;
    events.receiveBroadcastStream().listen([&](const Json &item) { items << dumped(item); }, [] {});
    CapturedStdout log;
    // The id is a number instead of text, so the line cannot be decoded although its type is
    // readable.
    transport->receive(QStringLiteral(R"({"reqId":7,"type":"event","data":{"n":1}})"));
    transport->receive(QStringLiteral(R"({"reqId":"","type":"event","data":{"n":2}})"));
    transport->receive(QStringLiteral(R"({"reqId":"r","type":"procedure","errorClass":"nope"})"));
    settle();
    EXPECT_EQ(items, QStringList {R"({"n":2})"});
    const QString text = log.text();
    EXPECT_EQ(text.count("EventChannelDesktop: dropped a line  ERROR: line has no text reqId"), 1)
        << text.toStdString();
    EXPECT_EQ(text.count("MethodChannelDesktop: dropped a line"), 1) << text.toStdString();
    // One report from each channel makes two in total. A third would mean that a channel had also
    // reported a line of the other's type.
    EXPECT_EQ(text.count("dropped a line"), 2) << text.toStdString();
}

TEST(EventChannel, OutlivedByItsTransportLeavesTheDisconnectHandlerHarmless)
{
    auto transport = std::make_shared<MemoryTransport>();
    // The channel is destroyed at once, but the transport still holds the disconnect handler it
    // registered. Calling that handler must not reach into the destroyed channel.
    std::make_unique<EventChannelDesktop>(transport).reset();
    transport->disconnect();
    settle();
}

} // namespace
