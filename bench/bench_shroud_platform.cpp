// The Shroud Platform screen with 200 platform routes: how long one route status event blocks the
// event loop while the screen brings its labels and buttons up to date, beside the longest pause of
// the same loop when idle, measured in the same run.

#include "app/providers/global_provider.h"
#include "app/providers/shroud_platform_provider.h"
#include "app/screens/main_page/shroud_platform/shroud_platform_left.h"
#include "offscreen_bench_main.h"
#include "verdict.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kRoutes = 200;
constexpr qint64 kFirstRouteId = 1000;
constexpr double kFrameMs = 16;

double g_idlePauseMs = 0;

// The routes are put straight into the state, without a daemon: the local table takes each route
// before the store at the daemon fails, which is all the screen reads.
void seedRoutes()
{
    auto &platform = ShroudPlatformProvider::instance();
    for (int key = 1; key <= kRoutes; ++key) {
        VeltranePlatformRouteConstraint route;
        route.id = 1;
        route.filterName = QStringLiteral("route %1").arg(key);
        route.dataSource = QStringLiteral("local_traffic_capture");
        route.route = VeltraneRoute();
        route.route->id = int(kFirstRouteId + key);
        route.route->pu1 = QStringLiteral("198.51.100.%1").arg(key % 250);
        platform.updateRouteConstraintTable(route, key);
        VeltraneRoute running = *route.route;
        running.status = key % 2 ? UserRouteStatus::ROUTE_ACTIVE : UserRouteStatus::ROUTE_INACTIVE;
        GlobalProvider::instance().storeRoute(running.id, running);
    }
}

// The longest gap between two passes of an idle event loop over `span`.
double longestIdlePauseMs(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    clock.start();
    tick.start();
    loop.exec();
    return double(longest) / 1e6;
}

void BM_IdleLoopLongestPause(benchmark::State &state)
{
    for (auto _ : state)
        g_idlePauseMs = longestIdlePauseMs(std::chrono::milliseconds(500));
    state.counters["pause_ms"] = g_idlePauseMs;
    Verdicts::figure("longest pause of the idle event loop", g_idlePauseMs, " ms");
}
BENCHMARK(BM_IdleLoopLongestPause)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RouteEventWith200Routes(benchmark::State &state)
{
    seedRoutes();
    ShroudPlatformLeft screen;
    screen.resize(1200, 720);
    screen.show();
    QApplication::processEvents();

    double longest = 0;
    double total = 0;
    int flips = 0;
    for (auto _ : state) {
        // One route changes status, as a route event leaves it in the global table, and the
        // screen follows before the loop can do anything else.
        const qint64 routeId = kFirstRouteId + 1 + flips++ % kRoutes;
        VeltraneRoute route = *GlobalProvider::instance().routeTable().value(routeId);
        route.status = route.status == UserRouteStatus::ROUTE_ACTIVE ? UserRouteStatus::PENDING_STOP
                                                                     : UserRouteStatus::ROUTE_ACTIVE;
        GlobalProvider::instance().storeRoute(routeId, route);
        QElapsedTimer clock;
        clock.start();
        emit GlobalProvider::instance().changed();
        QApplication::processEvents();
        const double blocked = double(clock.nsecsElapsed()) / 1e6;
        longest = std::max(longest, blocked);
        total += blocked;
    }
    state.counters["mean_ms"] = total / flips;
    state.counters["longest_ms"] = longest;
    state.counters["ratio_to_idle_pause"] = g_idlePauseMs > 0 ? longest / g_idlePauseMs : 0;
    Verdicts::atMost("loop blocked by one route event, 200 routes", longest, kFrameMs, " ms");
    Verdicts::figure("mean block of one route event, 200 routes", total / flips, " ms");
    Verdicts::figure(
        "that block against the idle loop's longest pause", g_idlePauseMs > 0 ? longest / g_idlePauseMs : 0, "x");
}
BENCHMARK(BM_RouteEventWith200Routes)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
