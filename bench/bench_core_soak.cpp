// Soak of the client core against the stand-in daemon run as its own process: many daemon restarts
// (resident memory must stay flat) and a burst of route events (the event loop must stay responsive,
// the route table must settle and resident memory must stay bounded). Figures are reported against floors measured in
// the same run.

#include "app/application.h"
#include "app/providers/app_router_provider.h"
#include "app/providers/global_provider.h"
#include "app/providers/veltrane_preferences.h"
#include "runtime/rpc_desktop_linux.h"
#include "sim_process.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool isRunning()
{
    return AppRouterProvider::instance().currentRoute() != AppRoute::loading
        && !GlobalProvider::instance().preBootError();
}

void prepareClient(SimProcess &sim)
{
    QTemporaryDir preferences;
    runTask(VeltranePreferences::init(preferences.filePath(QStringLiteral("preferences.ini"))));
    auto &application = VeltraneApplication::instance();
    application.setRetryDelay(std::chrono::milliseconds(1));
    application.setTransportFactory([path = sim.socketPath()]() -> QCoro::Task<std::shared_ptr<RPCTransport>> {
        co_return std::make_shared<RPCTransportLinux>(path);
    });
}

void BM_DaemonRestarts(benchmark::State &state)
{
    SimProcess sim;
    prepareClient(sim);
    sim.start();
    VeltraneApplication::instance().boot(nullptr);
    waitUntil(isRunning);
    // A few restarts first, so lazily built state is in place before the floor is read.
    for (int i = 0; i < 5; ++i) {
        sim.stop();
        sim.start();
        waitUntil(isRunning);
    }
    const double before = residentMiB();
    int failures = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            sim.stop();
            waitUntil([] { return GlobalProvider::instance().preBootError().has_value(); });
            sim.start();
            failures += waitUntil(isRunning) ? 0 : 1;
        }
    }
    const double after = residentMiB();
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_after_MiB"] = after;
    state.counters["rss_after_to_before"] = after / before;
    state.counters["failed_reboots"] = failures;
}
BENCHMARK(BM_DaemonRestarts)->Iterations(1)->Unit(benchmark::kMillisecond);

// The longest pause between ticks of a 1 ms timer while `work` runs and until `settled` holds.
template <typename Work, typename Settled> qint64 longestPauseMs(Work work, Settled settled, qint64 *elapsedMs)
{
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    clock.start();
    sinceTick.start();
    ticker.start(1);
    work();
    waitUntil(settled, std::chrono::minutes(5));
    *elapsedMs = clock.elapsed();
    return longest;
}

void BM_RouteEventBurst(benchmark::State &state)
{
    SimProcess sim;
    prepareClient(sim);
    sim.start();
    VeltraneApplication::instance().boot(nullptr);
    waitUntil(isRunning);
    constexpr int routeId = 424242;
    // Each event would start a notifier process; with none on the path a start fails at once, so
    // the figures measure the client rather than process creation.
    QTemporaryDir noPrograms;
    qputenv("PATH", noPrograms.path().toUtf8());

    int handled = 0;
    QObject::connect(&GlobalProvider::instance(), &GlobalProvider::changed, [&] { ++handled; });
    const auto burst = [&](int events) {
        QByteArray commands;
        for (int i = 0; i < events; ++i)
            commands += "event " + QByteArray::number(routeId) + " ROUTE_INACTIVE\n";
        // Each handled event notifies twice: once for the re-read mode and once at its end.
        const int target = handled + 2 * events;
        qint64 elapsed = 0;
        const qint64 pause
            = longestPauseMs([&] { sim.control(commands, events); }, [&] { return handled >= target; }, &elapsed);
        return std::pair(pause, elapsed);
    };

    // Floors: the loop idling, and one event handled on its own.
    QElapsedTimer idleClock;
    idleClock.start();
    qint64 idleElapsed = 0;
    const qint64 idlePause = longestPauseMs([] {}, [&] { return idleClock.elapsed() >= 1000; }, &idleElapsed);
    qint64 single = 0;
    for (int i = 0; i < 20; ++i)
        single += burst(1).second;
    const double singleMs = double(single) / 20.0;

    const double rssBefore = residentMiB();
    for (auto _ : state) {
        const auto [pause, elapsed] = burst(10000);
        state.counters["rss_after_burst_to_before"] = residentMiB() / rssBefore;
        state.counters["max_loop_pause_ms"] = double(pause);
        state.counters["max_loop_pause_to_idle"] = double(pause) / double(std::max<qint64>(idlePause, 1));
        state.counters["settle_ms"] = double(elapsed);
        state.counters["settle_per_event_to_single"] = double(elapsed) / 10000.0 / std::max(singleMs, 0.001);
    }
}
BENCHMARK(BM_RouteEventBurst)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("veltrane-qovr-bench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
