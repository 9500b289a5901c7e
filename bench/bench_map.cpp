// Cost of the world map: one frame of a pan with 1,000 nodes on a 1280 × 800 antialiased raster,
// beside a frame of a bare widget of the same size (the floor); the grid grouping of 5,000 points
// beside the plain quadratic definition it must match; and the resident memory a shown map adds to
// a window of the same size, each window in a fresh process.

#include "app/components/map/map_markers.h"
#include "app/components/map/vt_map.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_theme.h"
#include "app/map/direct_grouping.h"
#include "shared/process_scope.h"
#include "verdict.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

const char *const memoryMode = "--child=memory";
constexpr QSize frameSize(1280, 800);

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Nodes spread over the inhabited latitudes of the whole map, the same on every run.
QList<MapNode> randomNodes(int count)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> latitude(-45, 70);
    std::uniform_real_distribution<double> longitude(-169, 190);
    QList<MapNode> nodes;
    for (int index = 0; index < count; ++index)
        nodes.append({latitude(random), longitude(random), index % 50 == 0 ? QStringLiteral("Master") : QString(),
            QString::number(index)});
    return nodes;
}

QList<MapPoint> randomPoints(int count)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(0, frameSize.width());
    std::uniform_real_distribution<double> y(0, frameSize.height());
    QList<MapPoint> points;
    for (int index = 0; index < count; ++index) {
        const double px = x(random);
        const double py = y(random);
        points.append({MapNode {py, px, QString(), QString::number(index)}, px, py, QString()});
    }
    return points;
}

void send(QWidget &widget, QEvent::Type type, QPointF position, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, position, widget.mapToGlobal(position), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Time on this thread's processor clock: the machine is shared, and a frame or a grouping runs on
// this thread alone; a frame is judged on the wall clock as well, which is what the user waits.
double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double percentile95(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(double(values.size()) * 0.95))];
}

struct FrameTimes {
    double p95Ms = 0; // processor time
    double wallP95Ms = 0;
};

// Renders `widget` once per iteration after `step` (which moves the view).
FrameTimes frameTimes(benchmark::State &state, QWidget &widget, const std::function<void(int)> &step)
{
    QImage frame(frameSize, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> processor;
    std::vector<double> wall;
    int index = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double start = threadSeconds();
        step(index++);
        widget.render(&frame);
        const double seconds = threadSeconds() - start;
        state.SetIterationTime(seconds);
        processor.push_back(seconds * 1000);
        wall.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return {percentile95(processor), percentile95(wall)};
}

// The point to zoom around: the largest group in the middle of the screen at the initial view, so
// that its nodes, spread apart by a deep zoom, stay on the screen; the middle itself when no group
// is there.
QPointF crowdedPlace(const VTMap &map)
{
    const QRectF screen(QPointF(0, 0), frameSize);
    const QRectF middle
        = screen.adjusted(screen.width() / 4, screen.height() / 4, -screen.width() / 4, -screen.height() / 4);
    QPointF place = screen.center();
    qsizetype most = 0;
    for (const MapPointGroup &group : map.markers().groups) {
        if (group.points.size() > most && middle.contains(QPointF(group.x, group.y))) {
            most = group.points.size();
            place = QPointF(group.x, group.y);
        }
    }
    return place;
}

// Markers whose centre lies on the screen.
int markersInView(const VTMap &map)
{
    const QRectF screen(QPointF(0, 0), frameSize);
    const MapMarkers &markers = map.markers();
    const auto inView = [&screen](const auto &marker) { return screen.contains(QPointF(marker.x, marker.y)); };
    return int(std::count_if(markers.groups.cbegin(), markers.groups.cend(), inView)
        + std::count_if(markers.points.cbegin(), markers.points.cend(), inView));
}

// Arguments: the number of nodes (none: the floor, a bare widget), the wheel notches zoomed in
// before the pan, and where: around the middle of Europe at the initial view (0), or around the
// most crowded place (1).
void BM_PanFrame(benchmark::State &state)
{
    static FrameTimes floor;
    if (state.range(0) == 0) {
        QWidget bare;
        bare.setAutoFillBackground(true);
        bare.resize(frameSize);
        floor = frameTimes(state, bare, [](int) {});
        state.counters["p95_ms"] = floor.p95Ms;
        state.counters["wall_p95_ms"] = floor.wallP95Ms;
        return;
    }
    VTMap map;
    map.resize(frameSize);
    map.setNodes(randomNodes(int(state.range(0))));
    QPointF pointer = state.range(2) == 0 ? QPointF(640, 400) : crowdedPlace(map);
    QWheelEvent wheel(pointer, map.mapToGlobal(pointer), {}, QPoint(0, 120 * int(state.range(1))), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&map, &wheel);
    send(map, QEvent::MouseButtonPress, pointer, Qt::LeftButton);
    // Back and forth, 4 pixels a frame, as a steady drag moves.
    const auto step = [&map, &pointer](int index) {
        pointer += QPointF((index / 50) % 2 == 0 ? 4 : -4, (index / 50) % 2 == 0 ? 2 : -2);
        send(map, QEvent::MouseMove, pointer, Qt::LeftButton);
    };
    const FrameTimes times = frameTimes(state, map, step);
    send(map, QEvent::MouseButtonRelease, pointer, Qt::NoButton);
    const int inView = markersInView(map);
    const std::string what = "pan frame, " + std::to_string(state.range(0)) + " nodes, scale "
        + std::to_string(int(map.view().m11())) + ", " + std::to_string(inView) + " markers in view";
    state.counters["p95_ms"] = times.p95Ms;
    state.counters["wall_p95_ms"] = times.wallP95Ms;
    state.counters["p95_ratio_to_floor"] = floor.p95Ms > 0 ? times.p95Ms / floor.p95Ms : 0;
    state.counters["groups"] = double(map.markers().groups.size());
    state.counters["markers_in_view"] = inView;
    Verdicts::atMost(what + ", p95", times.p95Ms, 8, " ms");
    Verdicts::atMost(what + ", p95 on the wall clock", times.wallP95Ms, 8, " ms");
    Verdicts::figure(what + ", p95 to a bare widget's", floor.p95Ms > 0 ? times.p95Ms / floor.p95Ms : 0, "x");
    Verdicts::figure(what + ", bare widget's p95 on the wall clock", floor.wallP95Ms, " ms");
}
BENCHMARK(BM_PanFrame)
    ->Args({0, 0, 0})
    ->Args({1000, 0, 0})
    ->Args({1000, 12, 0})
    ->Args({0, 0, 0})
    ->Args({1000, 12, 1})
    ->Args({1000, 17, 1})
    ->ArgNames({"nodes", "notches", "crowded"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(400);

void BM_Grouping(benchmark::State &state)
{
    static double directMs = 0;
    const bool direct = state.range(0) == 0;
    const QList<MapPoint> points = randomPoints(5000);
    std::vector<double> times;
    for (auto _ : state) {
        const double start = threadSeconds();
        benchmark::DoNotOptimize(direct ? groupMapPointsDirectly(points, 17) : groupMapPoints(points, 17));
        const double seconds = threadSeconds() - start;
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    std::sort(times.begin(), times.end());
    const double medianMs = times[times.size() / 2];
    state.counters["median_ms"] = medianMs;
    if (direct) {
        directMs = medianMs;
        return;
    }
    state.counters["times_faster_than_direct"] = directMs / medianMs;
    Verdicts::atMost("grouping 5,000 points, median", medianMs, 1.5, " ms");
    Verdicts::above("grouping 5,000 points, times faster than the plain definition", directMs / medianMs, 10, "x");
}
// The plain definition first, so the grid's ratio is taken against it.
BENCHMARK(BM_Grouping)->Arg(0)->ArgName("grid")->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grouping)->Arg(1)->ArgName("grid")->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// In a child: a window of the map's size with a line of text painted, as a view without the map,
// then the map with 1,000 nodes shown in it.
int runMemoryChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const ProcessScope scope;
    QWidget window;
    window.resize(frameSize);
    auto *text = new QLabel(QStringLiteral("Veltrane QOVR"), &window);
    text->setFont(VTFonts::text(Theme::bodySize));
    window.show();
    QApplication::processEvents();
    window.repaint();
    QApplication::processEvents();
    const long without = residentKiB();
    auto *map = new VTMap(&window);
    map->resize(frameSize);
    map->setNodes(randomNodes(1000));
    map->show();
    QApplication::processEvents();
    map->repaint();
    QApplication::processEvents();
    std::printf("%ld %ld\n", without, residentKiB());
    return 0;
}

void BM_MapMemory(benchmark::State &state)
{
    long without = 0;
    long with = 0;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(memoryMode)});
        if (!child.waitForFinished(30000)) {
            state.SkipWithError("the child did not finish");
            return;
        }
        const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
        if (words.size() != 2) {
            state.SkipWithError("the child reported nothing");
            return;
        }
        without += words[0].toLong();
        with += words[1].toLong();
    }
    const double runs = double(state.iterations());
    state.counters["window_rss_MiB"] = double(without) / 1024 / runs;
    state.counters["with_map_rss_MiB"] = double(with) / 1024 / runs;
    state.counters["map_adds_MiB"] = double(with - without) / 1024 / runs;
    state.counters["rss_ratio"] = double(with) / double(without);
    Verdicts::below("resident memory the shown map adds", double(with - without) / 1024 / runs, 10, " MiB");
}
BENCHMARK(BM_MapMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], memoryMode) == 0)
        return runMemoryChild(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ProcessScope scope;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Verdicts::print(std::cout);
    return 0;
}
