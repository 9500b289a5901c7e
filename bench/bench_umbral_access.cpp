// The personal route screen, window open and wide enough for the map, against the stand-in daemon
// run as its own process with 1,000 nodes. A refresh tick (three node lists of 1,000 nodes decoded,
// pools rebuilt, panel and map brought up to date) and a route event (route fetched, status shown,
// map labels redrawn) must each keep the event loop's longest pause within one frame, reported
// beside the idle loop's own longest pause in the same run.

#include "app/application.h"
#include "app/client_start.h"
#include "app/providers/app_router_provider.h"
#include "app/providers/global_provider.h"
#include "app/providers/page_refresh_provider.h"
#include "app/providers/umbral_access_provider.h"
#include "app/screens/main_page/umbral_access/umbral_access_page.h"
#include "offscreen_bench_main.h"
#include "runtime/rpc_desktop_linux.h"
#include "sim_process.h"
#include "stand_in_notifier.h"
#include "support/run_task.h"
#include "thousand_nodes_scenario.h"
#include "verdict.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace {

constexpr int kNodes = 1000;
constexpr int kRounds = 20;
constexpr double kFrameMs = 16;

// The longest pause of the event loop in milliseconds: on the wall clock, and on this thread's
// processor clock, which leaves out the time a busy shared machine keeps the thread waiting.
struct Pause {
    double wallMs = 0;
    double processorMs = 0;
    // The work came to its end; otherwise the figures cover a minute of waiting for it.
    bool settled = true;

    void widen(const Pause &other)
    {
        wallMs = std::max(wallMs, other.wallMs);
        processorMs = std::max(processorMs, other.processorMs);
        settled = settled && other.settled;
    }
};

double threadProcessorMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The longest pause between ticks of a 1 ms timer while `work` runs and until `settled` holds,
// counting only while `counting` holds.
template <typename Work, typename Settled, typename Counting = bool (*)()>
Pause longestPause(
    Work work, Settled settled, Counting counting = [] { return true; })
{
    QElapsedTimer sinceTick;
    double processorAtTick = threadProcessorMs();
    Pause longest;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double processor = threadProcessorMs();
        if (counting())
            longest.widen({double(sinceTick.nsecsElapsed()) / 1e6, processor - processorAtTick});
        sinceTick.restart();
        processorAtTick = processor;
    });
    sinceTick.start();
    ticker.start(1);
    work();
    longest.settled = waitUntil(settled, std::chrono::minutes(1));
    return longest;
}

// Waits until the personal route state has gone quiet for a quarter of a second after `work`.
template <typename Work> Pause pauseUntilQuiet(Work work)
{
    QElapsedTimer clock;
    clock.start();
    // A change may come within the first millisecond, at 0.
    std::optional<qint64> lastChange;
    const auto connection = QObject::connect(
        &UmbralAccessProvider::instance(), &UmbralAccessProvider::changed, [&] { lastChange = clock.elapsed(); });
    const Pause pause = longestPause(work, [&] { return lastChange && clock.elapsed() - *lastChange > 250; });
    QObject::disconnect(connection);
    return pause;
}

// Programs are looked up in the stand-in notifier's folder first while this lives.
class NotifierOnPath {
public:
    NotifierOnPath()
        : m_saved(qgetenv("PATH"))
    {
        qputenv("PATH", m_notifier.folder().toUtf8() + ':' + m_saved);
    }
    ~NotifierOnPath() { qputenv("PATH", m_saved); }

private:
    StandInNotifier m_notifier;
    QByteArray m_saved;
};

// Restarts `pause` when the personal route page is first shown, so that it covers the page's first
// load and nothing before it.
class FromFirstShow : public QObject {
public:
    explicit FromFirstShow(std::function<void()> shown)
        : m_shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !m_seen && qobject_cast<UmbralAccessPage *>(watched)) {
            m_seen = true;
            m_shown();
        }
        return false;
    }

private:
    std::function<void()> m_shown;
    bool m_seen = false;
};

struct Client {
    NotifierOnPath notifier;
    QTemporaryDir dir;
    SimProcess sim {writeScenario(dir, kNodes)};
    std::unique_ptr<MainAppOnDesktop> window;
    UmbralAccessPage *page = nullptr;
    // The longest pause of the loop from the page's first show until its data has loaded and settled.
    Pause firstLoad;

    Client()
    {
        sim.start();
        auto &application = VeltraneApplication::instance();
        application.setTransportFactory([path = sim.socketPath()]() -> QCoro::Task<std::shared_ptr<RPCTransport>> {
            co_return std::make_shared<RPCTransportLinux>(path);
        });
        bool shown = false;
        const FromFirstShow show([&] { shown = true; });
        QElapsedTimer clock;
        clock.start();
        qint64 lastChange = 0;
        const auto connection = QObject::connect(
            &UmbralAccessProvider::instance(), &UmbralAccessProvider::changed, [&] { lastChange = clock.elapsed(); });
        firstLoad = longestPause(
            [&] {
                runTask(startClient(window));
                window->resize(1200, 720);
            },
            [&] {
                page = window ? window->findChild<UmbralAccessPage *>() : nullptr;
                const bool loaded = page && UmbralAccessProvider::instance().dataReady() && page->mapShown();
                return loaded && clock.elapsed() - lastChange > 250;
            },
            [&] { return shown; });
        QObject::disconnect(connection);
        // Everything built once is built.
        waitUntil([] { return false; }, std::chrono::milliseconds(500));
    }
};

Pause idlePause()
{
    QElapsedTimer clock;
    clock.start();
    return longestPause([] {}, [&] { return clock.elapsed() >= 1000; });
}

// Counters and verdicts of one kind of work against the idle loop of the same run.
void report(
    benchmark::State &state, const std::string &what, const char *counter, const Pause &idle, const Pause &longest)
{
    if (!longest.settled) {
        state.SkipWithError((what + " never came to its end").c_str());
        Verdicts::failed(what + ": it never came to its end");
        return;
    }
    const std::string name(counter);
    state.counters["idle_pause_ms"] = idle.wallMs;
    state.counters[name + "_pause_ms"] = longest.wallMs;
    state.counters[name + "_pause_to_idle"] = longest.wallMs / std::max(idle.wallMs, 0.001);
    state.counters[name + "_processor_ms"] = longest.processorMs;
    Verdicts::atMost("longest event-loop pause of " + what, longest.wallMs, kFrameMs, " ms");
    Verdicts::figure("the same to the idle event loop's longest pause, " + std::to_string(int(idle.wallMs)) + " ms",
        longest.wallMs / std::max(idle.wallMs, 0.001), "x");
    Verdicts::figure(
        "the same on this thread's processor clock, without the waits of a busy machine", longest.processorMs, " ms");
}

void BM_FirstLoadWithThousandNodes(benchmark::State &state)
{
    Client client;
    const Pause idle = idlePause();
    for (auto _ : state) { }
    report(state, "the first load with 1,000 nodes, from the page's show", "first_load", idle, client.firstLoad);
}
BENCHMARK(BM_FirstLoadWithThousandNodes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RefreshTickWithThousandNodes(benchmark::State &state)
{
    Client client;
    const Pause idle = idlePause();
    auto &refresh = PageRefreshProvider::instance();
    // A period the menu does not offer, so that the page's own timer ticks often enough to measure.
    refresh.updateSelectedRefreshPeriod(QStringLiteral("1s"));
    waitUntil([] { return false; }, std::chrono::milliseconds(500));
    Pause longest;
    for (auto _ : state) {
        int loads = 0;
        const auto connection
            = QObject::connect(&UmbralAccessProvider::instance(), &UmbralAccessProvider::changed, [&] { ++loads; });
        longest = longestPause([] {}, [&] { return loads >= kRounds; });
        QObject::disconnect(connection);
    }
    refresh.updateSelectedRefreshPeriod(QStringLiteral("Auto"));
    state.counters["nodes"] = double(UmbralAccessProvider::instance().allNodes().size());
    report(state, "a refresh tick of the page's timer with 1,000 nodes", "tick", idle, longest);
}
BENCHMARK(BM_RefreshTickWithThousandNodes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RouteEventWithThousandNodes(benchmark::State &state)
{
    Client client;
    PageRefreshProvider::instance().updateSelectedRefreshPeriod(QStringLiteral("Off"));
    auto &access = UmbralAccessProvider::instance();
    runTask(access.connectOrDisconnect(ScreenContext()));
    waitUntil([&] { return access.status() == UserRouteStatus::ROUTE_ACTIVE; });
    waitUntil([] { return false; }, std::chrono::milliseconds(300));
    const QByteArray event = "event "
        + QByteArray::number(GlobalProvider::instance().routeTable().getPrivacyRoute()->id) + " ROUTE_ACTIVE\n";
    const Pause idle = idlePause();
    Pause longest;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i)
            longest.widen(pauseUntilQuiet([&] { client.sim.control(event, 1); }));
    }
    runTask(access.connectOrDisconnect(ScreenContext()));
    report(state, "a route event with 1,000 nodes", "event", idle, longest);
}
BENCHMARK(BM_RouteEventWithThousandNodes)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
