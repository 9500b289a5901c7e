/*
 * Runs at most one retry loop per screen. load() puts the attempt and the failure handler in the
 * screen's slot, and a loop already running takes them from there. end() and endAll() only set a
 * flag, which the loop checks after its wait, so a running attempt is never interrupted.
 */
#include "app/providers/screen_loads.h"

#include "runtime/log_desktop.h"
#include "shared/exceptions.h"
#include "shared/process_scope.h"
#include "shared/request_abandoned.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

ScreenLoads &ScreenLoads::instance()
{
    return ProcessScope::current().object<ScreenLoads>([] { return new ScreenLoads; });
}

QCoro::Task<> ScreenLoads::load(AppRoute screen, Attempt attempt, Failure failure)
{
    Load &slot = m_loads[screen];
    slot.ended = false;
    slot.attempt = std::move(attempt);
    slot.failure = std::move(failure);
    if (slot.inFlight > 0)
        co_return;
    ++slot.inFlight;
    const QPointer<ScreenLoads> self(this);
    for (;;) {
        // Copied: a load asked for meanwhile may replace it while this attempt runs.
        const Attempt current = m_loads[screen].attempt;
        try {
            co_await current();
            break;
        } catch (const RequestAbandoned &) {
            if (self)
                --m_loads[screen].inFlight;
            // The count is lowered before the exception goes on to the caller; left raised, it
            // would make later loads of this screen return at once.
            throw;
        } catch (const VeltraneAPIException &error) {
            logger().log(LogLevel::warning,
                QStringLiteral("Veltrane API error: ") + error.message() + QStringLiteral(". Retrying in 5 seconds."));
        } catch (const std::exception &error) {
            if (!self)
                co_return;
            const Failure report = m_loads[screen].failure;
            if (report)
                report(error);
            break;
        }
        co_await QCoro::sleepFor(m_retryDelay);
        if (!self)
            co_return;
        // Leaving and reopening the screen during the wait clears `ended` again, so this same loop
        // goes on with the new attempt.
        if (m_loads[screen].ended)
            break;
    }
    if (self)
        --m_loads[screen].inFlight;
}

void ScreenLoads::end(AppRoute screen)
{
    if (const auto found = m_loads.find(screen); found != m_loads.end())
        found->second.ended = true;
}

void ScreenLoads::endAll()
{
    for (auto &[screen, slot] : m_loads)
        slot.ended = true;
}

int ScreenLoads::loadsInFlight(AppRoute screen) const
{
    const auto found = m_loads.find(screen);
    return found != m_loads.end() ? found->second.inFlight : 0;
}
