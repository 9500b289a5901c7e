// The state objects and the service client end with their scope, before the application object:
// work still waiting on the daemon unwinds while the objects it touches are alive, and nothing
// resumes once the scope has gone. The sanitizer build turns a late resumption into a failure.
#include "app/providers/global_provider.h"
#include "app/rpc_client/rpc_client.h"
#include "runtime/rpc_desktop_linux.h"
#include "shared/process_scope.h"
#include "shared/request_abandoned.h"
#include "support/line_server.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Watch {
    bool scopeGone = false;
    int ends = 0;
    bool abandoned = false;
    bool endedAfterScope = false;
    bool objectAlive = false;
};

// A caller that reads its state object once its request has ended, as the state objects' own
// operations do.
QCoro::Task<> fetchThenRead(GlobalProvider &global, Watch &watch)
{
    const QPointer<GlobalProvider> alive(&global);
    try {
        co_await global.fetchRouteTable();
    } catch (const RequestAbandoned &) {
        watch.abandoned = true;
    }
    watch.objectAlive = alive && global.routeTable().isEmpty();
    watch.endedAfterScope = watch.scopeGone;
    ++watch.ends;
}

TEST(StateLifetimeTest, EndingTheScopeUnwindsWaitingRequestsWhileTheirObjectsAreAlive)
{
    const struct {
        const char *name;
        // The connection was just retired by a reset, its release still queued on the event loop.
        bool retired;
    } cases[] = {{"on the open connection", false}, {"on a connection just retired", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LineServer daemon;
        Watch watch;
        std::optional<QCoro::Task<>> waiting;
        {
            const ProcessScope scope;
            runTask(RPCClient::instance().start(std::make_shared<RPCTransportLinux>(daemon.path())));
            waiting.emplace(fetchThenRead(GlobalProvider::instance(), watch));
            ASSERT_TRUE(waitUntil([&] { return daemon.lines().size() == 1; }));
            if (c.retired)
                RPCClient::instance().reset();
            EXPECT_EQ(watch.ends, 0);
        }
        watch.scopeGone = true;
        EXPECT_EQ(watch.ends, 1);
        EXPECT_TRUE(watch.abandoned);
        EXPECT_FALSE(watch.endedAfterScope);
        EXPECT_TRUE(watch.objectAlive);

        // Whatever the event loop still held for the old objects changes nothing now.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(watch.ends, 1);
    }
}

} // namespace
