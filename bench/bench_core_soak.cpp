// Soak of the client, window open, against the stand-in daemon run as its own process: many daemon
// restarts (the loading screen comes and goes each time; resident memory must stay flat), a burst of
// route events (the event loop must stay responsive and the client must settle), the same burst with
// a notifier installed (it must settle in about the same time, with few notifier processes at once),
// and floods of events the daemon never answers the refresh of, for one route and for a route each
// (memory must stay bounded). Figures are reported against floors measured in the same run.

#include "app/application.h"
#include "app/client_start.h"
#include "app/providers/app_router_provider.h"
#include "app/providers/global_provider.h"
#include "app/providers/veltrane_preferences.h"
#include "app/rpc_client/rpc_client.h"
#include "offscreen_bench_main.h"
#include "runtime/rpc_desktop_linux.h"
#include "shared/process_scope.h"
#include "sim_process.h"
#include "stand_in_notifier.h"
#include "support/run_task.h"
#include "verdict.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kRouteId = 424242;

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

struct SoakWindow {
    std::unique_ptr<MainAppOnDesktop> window;
};

// The client's window, open from one benchmark to the next. It closes as the scope ends, while the
// state objects it shows are still there.
std::unique_ptr<MainAppOnDesktop> &soakWindow()
{
    return ProcessScope::current()
        .object<SoakWindow>([] {
            auto *soak = new SoakWindow;
            ProcessScope::current().atClose([soak] { soak->window.reset(); });
            return soak;
        })
        .window;
}

// Points the client at `sim` and brings it up with its window, or lets it reconnect to `sim` when
// the window is already open.
void startClientOn(SimProcess &sim)
{
    std::unique_ptr<MainAppOnDesktop> &window = soakWindow();
    auto &application = VeltraneApplication::instance();
    application.setRetryDelay(std::chrono::milliseconds(1));
    application.setTransportFactory([path = sim.socketPath()]() -> QCoro::Task<std::shared_ptr<RPCTransport>> {
        co_return std::make_shared<RPCTransportLinux>(path);
    });
    if (window) {
        // The previous benchmark's daemon has gone: the client reconnects to this one once it has
        // noticed.
        waitUntil([] { return !isRunning(); });
    } else {
        runTask(startClient(window));
    }
    waitUntil(isRunning);
}

// Restarts the daemon under the client and waits for the client to be back; false when it is not.
bool restartDaemon(SimProcess &sim)
{
    sim.stop();
    waitUntil([] { return GlobalProvider::instance().preBootError().has_value(); });
    sim.start();
    return waitUntil(isRunning);
}

void BM_DaemonRestartsWithWindow(benchmark::State &state)
{
    SimProcess sim;
    sim.start();
    startClientOn(sim);
    // The main view of the signed-in user painted once.
    waitUntil([] { return false; }, std::chrono::milliseconds(300));
    const double afterSignIn = residentMiB();
    // The first restart shows the loading screen, and with it the landing picture, for the first
    // time: what that takes once is reported apart from what the restarts after it add.
    int failures = restartDaemon(sim) ? 0 : 1;
    const double afterFirst = residentMiB();
    for (auto _ : state) {
        for (int i = 1; i < 200; ++i)
            failures += restartDaemon(sim) ? 0 : 1;
    }
    const double after = residentMiB();
    state.counters["rss_after_sign_in_MiB"] = afterSignIn;
    state.counters["rss_after_first_MiB"] = afterFirst;
    state.counters["rss_after_200_MiB"] = after;
    state.counters["rss_after_200_to_first"] = after / afterFirst;
    state.counters["failed_reboots"] = failures;
    Verdicts::atMost("resident memory after 200 restarts to after the first", after / afterFirst, 1.05, "x");
    Verdicts::figure("resident memory after the first restart to after sign-in", afterFirst / afterSignIn, "x");
    Verdicts::atMost("failed reboots", failures, 0, "");
}
BENCHMARK(BM_DaemonRestartsWithWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// The longest pause between ticks of a 1 ms timer while `work` runs and until `settled` holds.
template <typename Work, typename Settled> qint64 longestPauseMs(Work work, Settled settled)
{
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    sinceTick.start();
    ticker.start(1);
    work();
    waitUntil(settled, std::chrono::minutes(5));
    return longest;
}

struct Burst {
    qint64 longestPauseMs = 0;
    qint64 settleMs = 0;
    // The last state change alone: what is left of the settle time is the notifiers'.
    qint64 lastChangeMs = 0;
    int mostNotifiersAtOnce = 0;
};

// Pushes `events` status events spread over `routes` routes, one after another, and waits until the client has gone
// quiet: no state change for half a second, no request waiting for the daemon and no notifier process left. The
// settle time ends at the last of them. Requests count because a burst may keep the client busy a long while between
// two changes.
Burst burst(SimProcess &sim, int events, int routes = 1)
{
    QByteArray commands;
    for (int i = 0; i < events; ++i)
        commands += "event " + QByteArray::number(kRouteId + i % routes) + " ROUTE_INACTIVE\n";
    QElapsedTimer clock;
    clock.start();
    qint64 lastActivity = 0;
    Burst result;
    const auto connection = QObject::connect(&GlobalProvider::instance(), &GlobalProvider::changed,
        [&] { lastActivity = result.lastChangeMs = clock.elapsed(); });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const int running = StandInNotifier::runningUnder(::getpid());
        result.mostNotifiersAtOnce = std::max(result.mostNotifiersAtOnce, running);
        if (running > 0 || RPCClient::instance().waitingRequestCount() > 0)
            lastActivity = clock.elapsed();
    });
    watch.start(20);
    result.longestPauseMs
        = longestPauseMs([&] { sim.control(commands, events); }, [&] { return clock.elapsed() - lastActivity > 500; });
    QObject::disconnect(connection);
    result.settleMs = lastActivity;
    return result;
}

// Programs are looked up in `folder` alone while this lives.
class PathOnly {
public:
    explicit PathOnly(const QString &folder)
        : m_saved(qgetenv("PATH"))
    {
        qputenv("PATH", folder.toUtf8());
    }
    ~PathOnly() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

void BM_RouteEventBurst(benchmark::State &state)
{
    SimProcess sim;
    sim.start();
    startClientOn(sim);
    // No notifier on the path: the figures measure the client rather than process creation.
    QTemporaryDir noPrograms;
    PathOnly path(noPrograms.path());

    // Floor: the loop idling.
    QElapsedTimer idleClock;
    idleClock.start();
    const qint64 idlePause = longestPauseMs([] {}, [&] { return idleClock.elapsed() >= 1000; });

    const double rssBefore = residentMiB();
    for (auto _ : state) {
        const Burst result = burst(sim, 10000);
        state.counters["rss_after_burst_to_before"] = residentMiB() / rssBefore;
        state.counters["max_loop_pause_ms"] = double(result.longestPauseMs);
        state.counters["max_loop_pause_to_idle"]
            = double(result.longestPauseMs) / double(std::max<qint64>(idlePause, 1));
        state.counters["settle_ms"] = double(result.settleMs);
        Verdicts::below(
            "longest event-loop pause in a burst of 10,000 events", double(result.longestPauseMs), 33, " ms");
        Verdicts::figure("resident memory after the burst to before", residentMiB() / rssBefore, "x");
    }
}
BENCHMARK(BM_RouteEventBurst)->Iterations(1)->Unit(benchmark::kMillisecond);

// The median of `values`, which is not empty.
qint64 median(std::vector<qint64> values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// How long one run of `notifier` takes on this machine now, from its start until it has ended: the
// unit the bursts' extra time is judged in, so that a busy machine's slower process starts count
// against the notifier rather than the client.
qint64 notifierRunMs(const StandInNotifier &notifier)
{
    std::vector<qint64> runs;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        QProcess run;
        run.start(QDir(notifier.folder()).filePath(QStringLiteral("notify-send")), {});
        run.waitForFinished();
        runs.push_back(clock.elapsed());
    }
    return median(runs);
}

// A burst with the notifier installed against the same burst without, over `state.range(1)` routes,
// in alternating rounds so both see the same load, judged on the medians: the client must settle
// within about one notifier run of the time without.
void BM_RouteEventBurstWithNotifier(benchmark::State &state)
{
    constexpr int kRounds = 3;
    const int events = int(state.range(0));
    const int routes = int(state.range(1));
    SimProcess sim;
    sim.start();
    startClientOn(sim);
    QTemporaryDir noPrograms;
    StandInNotifier notifier;
    for (auto _ : state) {
        const qint64 runMs = notifierRunMs(notifier);
        std::vector<qint64> settleWithout, settleWith, lastChangeWithout, lastChangeWith;
        int mostNotifiersAtOnce = 0;
        qint64 longestPauseWith = 0;
        for (int round = 0; round < kRounds; ++round) {
            Burst without, with;
            {
                PathOnly path(noPrograms.path());
                without = burst(sim, events, routes);
            }
            {
                PathOnly path(notifier.folder());
                with = burst(sim, events, routes);
            }
            settleWithout.push_back(without.settleMs);
            settleWith.push_back(with.settleMs);
            lastChangeWithout.push_back(without.lastChangeMs);
            lastChangeWith.push_back(with.lastChangeMs);
            mostNotifiersAtOnce = std::max(mostNotifiersAtOnce, with.mostNotifiersAtOnce);
            longestPauseWith = std::max(longestPauseWith, with.longestPauseMs);
        }
        const double without = double(median(settleWithout));
        const double with = double(median(settleWith));
        const double beyondInRuns = (with - without) / double(std::max<qint64>(runMs, StandInNotifier::kRunMs));
        state.counters["settle_without_notifier_ms"] = without;
        state.counters["settle_with_notifier_ms"] = with;
        state.counters["last_change_without_notifier_ms"] = double(median(lastChangeWithout));
        state.counters["last_change_with_notifier_ms"] = double(median(lastChangeWith));
        state.counters["settle_ratio"] = with / std::max(without, 1.0);
        state.counters["most_notifiers_at_once"] = mostNotifiersAtOnce;
        state.counters["max_loop_pause_with_notifier_ms"] = double(longestPauseWith);
        state.counters["notifier_run_ms"] = double(runMs);
        const std::string what
            = std::to_string(events) + " events over " + std::to_string(routes) + " route" + (routes == 1 ? "" : "s");
        Verdicts::atMost("notifier processes at once in a burst of " + what, mostNotifiersAtOnce, 3, "");
        // The last notification shown takes one notifier run after the client has settled.
        Verdicts::atMost(
            "median settle time of a burst of " + what + " with the notifier beyond that without, in notifier runs",
            beyondInRuns, 1.5, "");
        Verdicts::figure("median settle time of a burst of " + what + " without the notifier", without, " ms");
        Verdicts::figure("one notifier run, start to end, beside the bursts of " + what, double(runMs), " ms");
        Verdicts::figure(
            "longest event-loop pause in a burst of " + what + " with the notifier", double(longestPauseWith), " ms");
    }
}
BENCHMARK(BM_RouteEventBurstWithNotifier)
    ->Args({1000, 1})
    ->Args({1000, 50})
    ->Args({10000, 50})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Floods the client with rounds of 10,000 events, the route of each named by `routeIdFor(round,
// event)`, while the daemon never answers the refresh of a route; memory must stay bounded.
void measureSilentFlood(
    benchmark::State &state, const std::string &what, const std::function<qint64(int, int)> &routeIdFor)
{
    SimProcess sim;
    sim.start();
    startClientOn(sim);
    QTemporaryDir noPrograms;
    PathOnly path(noPrograms.path());
    sim.control("delay get_route 3600000\n", 1);
    constexpr int kEvents = 10000;
    int round = 0;
    const auto flood = [&] {
        QByteArray commands;
        for (int i = 0; i < kEvents; ++i)
            commands += "event " + QByteArray::number(routeIdFor(round, i)) + " ROUTE_ACTIVE\n";
        ++round;
        sim.control(commands, kEvents);
    };
    // The first flood builds whatever is built once.
    flood();
    waitUntil([] { return false; }, std::chrono::milliseconds(300));
    const double before = residentMiB();
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i)
            flood();
        waitUntil([] { return false; }, std::chrono::milliseconds(300));
    }
    const double growthKiBPerEvent = (residentMiB() - before) * 1024 / (3 * kEvents);
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_after_MiB"] = residentMiB();
    state.counters["growth_KiB_per_event"] = growthKiBPerEvent;
    Verdicts::atMost("resident memory growth per unanswered event of " + what, growthKiBPerEvent, 0.1, " KiB");
}

// Events keep coming while the daemon never answers the refresh of their route.
void BM_SilentFlood(benchmark::State &state)
{
    measureSilentFlood(state, "one route", [](int, int) { return qint64(kRouteId); });
}
BENCHMARK(BM_SilentFlood)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each event names a route of its own that the daemon never answers for.
void BM_SilentFloodOfUnknownRoutes(benchmark::State &state)
{
    measureSilentFlood(state, "a route of its own",
        [](int round, int event) { return qint64(kRouteId) + qint64(round) * 10000 + event; });
}
BENCHMARK(BM_SilentFloodOfUnknownRoutes)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
