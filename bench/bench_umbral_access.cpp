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
#include "support/run_task.h"
#include "verdict.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

constexpr int kNodes = 1000;
constexpr int kRounds = 20;
constexpr double kFrameMs = 16;

// The built-in scenario with its nodes replaced by `count` nodes spread over the globe: every node a
// pu node, every third a master, every fourth a zurazavu.
QString writeScenario(const QTemporaryDir &dir, int count)
{
    std::ifstream builtIn(VELTRANE_SCENARIO_FILE);
    nlohmann::ordered_json scenario = nlohmann::ordered_json::parse(builtIn);
    static const char *const continents[] = {"Europe", "Asia", "Africa", "North America", "South America", "Oceania"};
    nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i) {
        nlohmann::ordered_json lists = {"pu"};
        if (i % 3 == 0)
            lists.push_back("master");
        if (i % 4 == 0)
            lists.push_back("zurazavu");
        char id[25];
        std::snprintf(id, sizeof id, "%024x", i + 1);
        nodes.push_back({{"lists", lists},
            {"node",
                {{"_id", id}, {"address", "10." + std::to_string(i / 250) + "." + std::to_string(i % 250) + ".1"},
                    {"masterCompatible", i % 3 == 0}, {"status", {{"active", true}}},
                    {"location",
                        {{"city", "City " + std::to_string(i)}, {"country", "Country " + std::to_string(i % 120)},
                            {"continent", continents[i % 6]}, {"lat", -60.0 + (i * 37 % 1300) / 10.0},
                            {"lng", -180.0 + (i * 53 % 3600) / 10.0}}}}}});
    }
    scenario["nodes"] = nodes;
    const QString path = dir.filePath(QStringLiteral("thousand_nodes.json"));
    std::ofstream(path.toStdString()) << scenario.dump();
    return path;
}

// The longest pause between ticks of a 1 ms timer, in milliseconds, while `work` runs and until
// `settled` holds.
template <typename Work, typename Settled> double longestPauseMs(Work work, Settled settled)
{
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    sinceTick.start();
    ticker.start(1);
    work();
    waitUntil(settled, std::chrono::minutes(1));
    return double(longest) / 1e6;
}

// Waits until the personal route state has gone quiet for a quarter of a second after `work`.
template <typename Work> double pauseUntilQuiet(Work work)
{
    QElapsedTimer clock;
    clock.start();
    qint64 lastChange = 0;
    const auto connection = QObject::connect(
        &UmbralAccessProvider::instance(), &UmbralAccessProvider::changed, [&] { lastChange = clock.elapsed(); });
    const double pause = longestPauseMs(work, [&] { return lastChange > 0 && clock.elapsed() - lastChange > 250; });
    QObject::disconnect(connection);
    return pause;
}

struct Client {
    QTemporaryDir dir;
    SimProcess sim {writeScenario(dir, kNodes)};
    std::unique_ptr<MainAppOnDesktop> window;
    UmbralAccessPage *page = nullptr;

    Client()
    {
        sim.start();
        auto &application = VeltraneApplication::instance();
        application.setTransportFactory([path = sim.socketPath()]() -> QCoro::Task<std::shared_ptr<RPCTransport>> {
            co_return std::make_shared<RPCTransportLinux>(path);
        });
        runTask(startClient(window));
        window->resize(1200, 720);
        waitUntil([this] {
            page = window->findChild<UmbralAccessPage *>();
            return page && UmbralAccessProvider::instance().dataReady() && page->mapShown();
        });
        // Everything built once is built.
        waitUntil([] { return false; }, std::chrono::milliseconds(500));
    }
};

double idlePauseMs()
{
    QElapsedTimer clock;
    clock.start();
    return longestPauseMs([] {}, [&] { return clock.elapsed() >= 1000; });
}

void BM_RefreshTickWithThousandNodes(benchmark::State &state)
{
    Client client;
    const double idle = idlePauseMs();
    double longest = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            // A change of the period loads at once, as every tick does.
            longest = std::max(longest, pauseUntilQuiet([i] {
                PageRefreshProvider::instance().updateSelectedRefreshPeriod(QString::fromLatin1(i % 2 ? "10s" : "30s"));
            }));
        }
    }
    state.counters["nodes"] = double(UmbralAccessProvider::instance().allNodes().size());
    state.counters["idle_pause_ms"] = idle;
    state.counters["tick_pause_ms"] = longest;
    state.counters["tick_pause_to_idle"] = longest / std::max(idle, 0.001);
    Verdicts::atMost("longest event-loop pause of a refresh tick with 1,000 nodes", longest, kFrameMs, " ms");
    Verdicts::figure("the same to the idle event loop's longest pause", longest / std::max(idle, 0.001), "x");
}
BENCHMARK(BM_RefreshTickWithThousandNodes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RouteEventWithThousandNodes(benchmark::State &state)
{
    Client client;
    PageRefreshProvider::instance().updateSelectedRefreshPeriod(QStringLiteral("Off"));
    auto &access = UmbralAccessProvider::instance();
    runTask(access.connectOrDisconnect());
    waitUntil([&] { return access.status() == UserRouteStatus::ROUTE_ACTIVE; });
    waitUntil([] { return false; }, std::chrono::milliseconds(300));
    const QByteArray event = "event "
        + QByteArray::number(GlobalProvider::instance().routeTable().getPrivacyRoute()->id) + " ROUTE_ACTIVE\n";
    const double idle = idlePauseMs();
    double longest = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i)
            longest = std::max(longest, pauseUntilQuiet([&] { client.sim.control(event, 1); }));
    }
    runTask(access.connectOrDisconnect());
    state.counters["idle_pause_ms"] = idle;
    state.counters["event_pause_ms"] = longest;
    state.counters["event_pause_to_idle"] = longest / std::max(idle, 0.001);
    Verdicts::atMost("longest event-loop pause of a route event with 1,000 nodes", longest, kFrameMs, " ms");
    Verdicts::figure("the same to the idle event loop's longest pause", longest / std::max(idle, 0.001), "x");
}
BENCHMARK(BM_RouteEventWithThousandNodes)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
