// The service client on a transport in memory: whatever lines come back, a waiting request ends with
// its record or a typed error, events reach the subscribers or are dropped, and the end of the
// connection abandons what still waits.
#include "app/rpc_client/rpc_client.h"
#include "memory_transport.h"
#include "shared/exceptions.h"
#include "shared/process_scope.h"
#include "shared/request_abandoned.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QRegularExpression>

#include <vector>

namespace {

template <typename T> QCoro::Task<> finish(QCoro::Task<T> operation)
{
    try {
        (void)co_await std::move(operation);
    } catch (const VeltraneError &) {
    } catch (const RequestAbandoned &) {
    }
}

// The operation chosen by `selector`, one for each shape of answer the client reads.
QCoro::Task<> operation(RPCClient &client, std::uint8_t selector)
{
    switch (selector % 8) {
    case 0:
        return finish(client.getServiceInfo());
    case 1:
        return finish(client.getAllRoutes());
    case 2:
        return finish(client.getRoute(1));
    case 3:
        return finish(client.getPlatformRoute());
    case 4:
        return finish(client.getListVnodes());
    case 5:
        return finish(client.userSignin(QStringLiteral("a@b.example"), QStringLiteral("secret")));
    case 6:
        return finish(client.getUserUmbralServices());
    default:
        return finish(client.stopRoute(1));
    }
}

// Runs what the event loop has queued, deferred deletions included, so one input's leftovers never
// reach the next.
void drainEventLoop()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The client releases a finished connection through the event loop.
    static QCoreApplication application(*argc, *argv);
    // Error texts come from the locale, owned by a scope that ends before the application object.
    static ProcessScope scope;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    auto transport = std::make_shared<MemoryTransport>();
    {
        RPCClient client;
        client.routeStatusEvent().subscribe([](const UserRouteEventArgs &) {});
        client.setConnectionLostHandler([] {});
        {
            auto started = client.start(transport);
        }

        // Each following line is fed back as the daemon's; "$REQ" stands for the id of the request
        // that waits, so responses can match it.
        std::vector<QCoro::Task<>> operations;
        operations.push_back(operation(client, data[0]));
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
        QString reqId;
        qsizetype seen = 0;
        for (const QStringView line : QStringView(text).split(u'\n')) {
            if (transport->sent.size() != seen) {
                seen = transport->sent.size();
                static const QRegularExpression id(QStringLiteral(R"re("reqId":"([^"]*)")re"));
                reqId = id.match(transport->sent.back()).captured(1);
            }
            transport->receive(line.toString().replace(QStringLiteral("$REQ"), reqId));
            if (line.startsWith(QStringLiteral("$NEXT")))
                operations.push_back(operation(client, std::uint8_t(line.size())));
        }
        if (transport->disconnect)
            transport->disconnect();
        client.reset();
        drainEventLoop();
    }
    drainEventLoop();
    return 0;
}
