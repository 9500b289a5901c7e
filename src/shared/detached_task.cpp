#include "shared/detached_task.h"

#include "runtime/log_desktop.h"
#include "shared/request_abandoned.h"

#include <exception>

namespace {

QCoro::Task<> awaitAndLog(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (const RequestAbandoned &) {
    } catch (const std::exception &error) {
        logger().error(QStringLiteral("A task ended with an error nobody awaited"), LogError(error));
    } catch (...) {
        logger().error(QStringLiteral("A task ended with an unknown error nobody awaited"));
    }
}

} // namespace

void startDetached(QCoro::Task<> task)
{
    // The wrapper lets nothing escape, so dropping its own task loses nothing.
    awaitAndLog(std::move(task));
}
