// The way of a route event: a line from the daemon becomes a route status event, the global state
// fetches that route and updates its route table. Whatever the lines, the table holds each route id
// once, and nothing is left waiting once the connection ends.
#include "app/providers/global_provider.h"
#include "app/rpc_client/rpc_client.h"
#include "memory_transport.h"
#include "shared/detached_task.h"
#include "shared/process_scope.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>
#include <deque>
#include <set>

namespace {

void drainEventLoop()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The ids of the requests sent since `seen`, oldest first.
void collectRequests(const MemoryTransport &transport, qsizetype &seen, std::deque<QString> &waiting)
{
    static const QRegularExpression id(QStringLiteral(R"re("reqId":"([^"]*)")re"));
    for (; seen < transport.sent.size(); ++seen)
        waiting.push_back(id.match(transport.sent[seen]).captured(1));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    // No notifier to be found: a route event raises no process.
    static QTemporaryDir emptyPath;
    qputenv("PATH", QFile::encodeName(emptyPath.path()));
    static ProcessScope scope;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    auto transport = std::make_shared<MemoryTransport>();
    RPCClient &client = RPCClient::instance();
    GlobalProvider &global = GlobalProvider::instance();
    client.setConnectionLostHandler([] {});
    {
        auto started = client.start(transport);
    }
    client.routeStatusEvent().subscribe(
        [&global](const UserRouteEventArgs &event) { startDetached(global.dispatchRouteStatusChanged(event)); });

    // Each line is fed back as the daemon's; "$REQ" stands for the id of the oldest request that
    // waits, so responses can answer the refreshes that events start.
    std::deque<QString> waiting;
    qsizetype seen = 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QStringView line : QStringView(text).split(u'\n')) {
        collectRequests(*transport, seen, waiting);
        QString fed = line.toString();
        if (fed.contains(QStringLiteral("$REQ")) && !waiting.empty()) {
            fed.replace(QStringLiteral("$REQ"), waiting.front());
            waiting.pop_front();
        }
        transport->receive(fed);
        drainEventLoop();
    }
    std::set<qint64> routeIds;
    for (const auto &[routeId, route] : global.routeTable()) {
        if (!routeIds.insert(routeId).second)
            std::abort();
    }
    if (transport->disconnect)
        transport->disconnect();
    client.reset();
    global.reset();
    drainEventLoop();
    return 0;
}
