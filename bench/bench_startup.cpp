// Start-up cost of the client as a user sees it: time from process start to the first painted frame
// of the loading screen, and to the painted main view of a signed-in user; resident memory and its
// peak (VmHWM) once the main view is painted, with the landing picture decoded, after 20 daemon
// reconnects with the window open, after a burst of route events with a notifier installed, and
// with the map showing 1,000 nodes. The floor is a separate minimal Qt Widgets program
// (floor_window) showing an empty window of the same size; the same program with one line of text in
// the system's font shows what the first text alone costs, and with a window as wide as the map's,
// what the wider frame alone costs. The client is another program (startup_client) that runs the
// client's real start: for the loading screen against a daemon that never answers, otherwise against
// the stand-in daemon, reached as a developer would with --daemon-socket. Each figure comes from a
// fresh process, since a warm process would hide font, style and resource loading, and is the median
// of 15 such starts. Every program of a run draws on the same platform: offscreen, and a real X
// server as well when DISPLAY names one.

#include "sim_process.h"
#include "stand_in_notifier.h"
#include "thousand_nodes_scenario.h"
#include "verdict.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <vector>

namespace {

constexpr int kNodes = 1000;

// The platforms a run draws on; the X server's only when there is one to reach.
enum Platform : int64_t { offscreen, xServer };

struct Mark {
    double ms = -1;
    double residentMiB = -1;
    double peakMiB = -1;
};

// Starts `program` on `platform` and records, for each label it reports, the time since the start
// and its memory.
std::map<std::string, Mark> launch(Platform platform, const QString &program, const QStringList &arguments,
    const QString &home, const QString &pathPrefix = {})
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(
        QStringLiteral("QT_QPA_PLATFORM"), platform == xServer ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.insert(QString::fromLatin1(variable), home);
    if (!pathPrefix.isEmpty())
        environment.insert(QStringLiteral("PATH"), pathPrefix + u':' + environment.value(QStringLiteral("PATH")));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    std::map<std::string, Mark> marks;
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    QByteArray pending;
    while (child.waitForReadyRead(120000)) {
        pending += child.readAllStandardOutput();
        while (pending.contains('\n')) {
            const qsizetype end = pending.indexOf('\n');
            const QList<QByteArray> words = pending.left(end).trimmed().split(' ');
            pending.remove(0, end + 1);
            if (words.size() == 3)
                marks[words[0].toStdString()]
                    = {double(clock.nsecsElapsed()) / 1e6, words[1].toDouble() / 1024, words[2].toDouble() / 1024};
        }
    }
    child.waitForFinished(10000);
    return marks;
}

void BM_StartUp(benchmark::State &state)
{
    const auto platform = Platform(state.range(0));
    if (platform == xServer && qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X server: DISPLAY is unset");
        return;
    }
    const std::string on = platform == xServer ? " (X server)" : " (offscreen)";
    SimProcess sim;
    sim.start();
    QTemporaryDir home;
    SimProcess thousandNodes(writeScenario(home, kNodes));
    thousandNodes.start();
    StandInNotifier notifier;
    // Accepted by the kernel and never read: the client stays on its loading screen.
    QLocalServer silentDaemon;
    silentDaemon.listen(home.filePath(QStringLiteral("silent.sock")));
    const QString floorProgram = QStringLiteral(VELTRANE_FLOOR_PROGRAM);
    const QString client = QStringLiteral(VELTRANE_STARTUP_CLIENT);
    std::map<std::string, std::vector<double>> samples;
    for (auto _ : state) {
        auto floor = launch(platform, floorProgram, {}, home.path());
        auto textFloor = launch(platform, floorProgram, {QStringLiteral("--text")}, home.path());
        auto wideFloor = launch(platform, floorProgram, {QStringLiteral("--wide")}, home.path());
        auto loading
            = launch(platform, client, {QStringLiteral("loading"), silentDaemon.fullServerName()}, home.path());
        auto signedIn = launch(platform, client, {QStringLiteral("signed-in"), sim.socketPath(), sim.controlPath()},
            home.path(), notifier.folder());
        auto withMap = launch(platform, client, {QStringLiteral("map"), thousandNodes.socketPath()}, home.path());
        if (!floor.count("frame") || !textFloor.count("frame") || !wideFloor.count("frame") || !loading.count("frame")
            || !signedIn.count("frame") || !signedIn.count("many-routes-burst") || !withMap.count("frame")
            || !withMap.count("map")) {
            state.SkipWithError("a child did not report all its figures");
            return;
        }
        samples["floor_ms"].push_back(floor["frame"].ms);
        samples["text_floor_ms"].push_back(textFloor["frame"].ms);
        samples["loading_frame_ms"].push_back(loading["frame"].ms);
        samples["main_view_ms"].push_back(signedIn["signed-in"].ms);
        // Within one process, which the rest of the machine slows alike before and after its frames.
        for (auto *start : {&signedIn, &withMap})
            samples["main_view_to_own_loading"].push_back((*start)["signed-in"].ms / (*start)["frame"].ms);
        samples["floor_rss"].push_back(floor["frame"].residentMiB);
        samples["wide_floor_rss"].push_back(wideFloor["frame"].residentMiB);
        samples["map_rss"].push_back(withMap["map"].residentMiB);
        samples["map_hwm"].push_back(withMap["map"].peakMiB);
        for (const char *stage : {"signed-in", "picture", "reconnects", "burst", "many-routes-burst"}) {
            samples[std::string(stage) + "_rss"].push_back(signedIn[stage].residentMiB);
            samples[std::string(stage) + "_hwm"].push_back(signedIn[stage].peakMiB);
        }
        state.SetIterationTime(loading["frame"].ms / 1000);
    }
    // Medians: a start that the rest of the machine happened to slow down says little about ours.
    const auto median = [&](const std::string &key) {
        std::vector<double> &values = samples[key];
        std::ranges::sort(values);
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    };
    state.counters["floor_ms"] = median("floor_ms");
    state.counters["loading_frame_ms"] = median("loading_frame_ms");
    state.counters["time_ratio"] = median("loading_frame_ms") / median("floor_ms");
    state.counters["text_floor_time_ratio"] = median("text_floor_ms") / median("floor_ms");
    state.counters["main_view_ms"] = median("main_view_ms");
    state.counters["main_view_to_loading_ratio"] = median("main_view_ms") / median("loading_frame_ms");
    state.counters["main_view_to_own_loading_ratio"] = median("main_view_to_own_loading");
    state.counters["floor_rss_MiB"] = median("floor_rss");
    state.counters["map_rss_MiB"] = median("map_rss");
    state.counters["map_hwm_MiB"] = median("map_hwm");
    for (const char *stage : {"signed-in", "picture", "reconnects", "burst", "many-routes-burst"}) {
        state.counters[std::string(stage) + "_rss_MiB"] = median(std::string(stage) + "_rss");
        state.counters[std::string(stage) + "_hwm_MiB"] = median(std::string(stage) + "_hwm");
    }
    Verdicts::atMost("loading screen's first frame to the empty window's" + on,
        median("loading_frame_ms") / median("floor_ms"), 1.5, "x");
    Verdicts::figure(
        "one line of text's first frame to the empty window's" + on, median("text_floor_ms") / median("floor_ms"), "x");
    Verdicts::figure("painted main view of a signed-in user" + on, median("main_view_ms"), " ms");
    Verdicts::atMost("painted main view to the loading screen's first frame in the same start" + on,
        median("main_view_to_own_loading"), 1.2, "x");
    Verdicts::figure("painted main view to the loading screen's first frame in a start of its own" + on,
        median("main_view_ms") / median("loading_frame_ms"), "x");
    Verdicts::figure(
        "painted main view to the empty window's first frame" + on, median("main_view_ms") / median("floor_ms"), "x");
    Verdicts::below("resident memory with the main view painted" + on, median("signed-in_rss"), 60, " MiB");
    Verdicts::figure("resident memory with the landing picture decoded to without" + on,
        median("picture_rss") / median("signed-in_rss"), "x");
    // Both with the landing picture decoded, which every lost connection shows at once.
    Verdicts::atMost("resident memory after 20 reconnects to before them" + on,
        median("reconnects_rss") / median("picture_rss"), 1.05, "x");
    Verdicts::figure("peak resident memory after the burst" + on, median("burst_hwm"), " MiB");
    Verdicts::figure("resident memory after the burst to before the reconnects" + on,
        median("burst_rss") / median("picture_rss"), "x");
    Verdicts::figure("resident memory after the burst over 50 routes to before the reconnects" + on,
        median("many-routes-burst_rss") / median("picture_rss"), "x");
    Verdicts::atMost("resident memory with the map and 1,000 nodes to the empty window" + on,
        median("map_rss") / median("floor_rss"), 1.65, "x");
    // The map needs a window twice as wide, whose frame buffer alone is twice as large.
    Verdicts::figure(
        "the same to an empty window as wide as the map's" + on, median("map_rss") / median("wide_floor_rss"), "x");
}
BENCHMARK(BM_StartUp)
    ->Arg(offscreen)
    ->Arg(xServer)
    ->ArgName("x_server")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Verdicts::print(std::cout);
    return 0;
}
