// Start-up cost of the client as a user sees it: time from process start to the first painted frame
// of the loading screen, and to the painted main view of a signed-in user; resident memory and its
// peak (VmHWM) once the main view is painted, after 20 daemon reconnects with the window open, and
// after a burst of route events with a notifier installed. The floor is a separate minimal Qt
// Widgets program (floor_window) showing an empty window of the same size; the same program with one
// line of text in the system's font shows what the first text alone costs. The client is another
// program (startup_client) that runs the client's real start: for the loading screen against a daemon
// that never answers, otherwise against the stand-in daemon, reached as a developer would with
// --daemon-socket. Each figure comes from a fresh process, since a warm process would hide font,
// style and resource loading.

#include "sim_process.h"
#include "stand_in_notifier.h"
#include "verdict.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>

namespace {

struct Mark {
    double ms = -1;
    double residentMiB = -1;
    double peakMiB = -1;
};

// Starts `program` and records, for each label it reports, the time since the start and its memory.
std::map<std::string, Mark> launch(
    const QString &program, const QStringList &arguments, const QString &home, const QString &pathPrefix = {})
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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
                    = {clock.nsecsElapsed() / 1e6, words[1].toDouble() / 1024, words[2].toDouble() / 1024};
        }
    }
    child.waitForFinished(10000);
    return marks;
}

void BM_StartUp(benchmark::State &state)
{
    SimProcess sim;
    sim.start();
    QTemporaryDir home;
    StandInNotifier notifier;
    // Accepted by the kernel and never read: the client stays on its loading screen.
    QLocalServer silentDaemon;
    silentDaemon.listen(home.filePath(QStringLiteral("silent.sock")));
    const QString floorProgram = QStringLiteral(VELTRANE_FLOOR_PROGRAM);
    const QString client = QStringLiteral(VELTRANE_STARTUP_CLIENT);
    std::map<std::string, double> sum;
    for (auto _ : state) {
        auto floor = launch(floorProgram, {}, home.path());
        auto textFloor = launch(floorProgram, {QStringLiteral("--text")}, home.path());
        auto loading = launch(client, {QStringLiteral("loading"), silentDaemon.fullServerName()}, home.path());
        auto signedIn = launch(
            client, {QStringLiteral("signed-in"), sim.socketPath(), sim.controlPath()}, home.path(), notifier.folder());
        if (!floor.count("frame") || !textFloor.count("frame") || !loading.count("frame") || !signedIn.count("burst")) {
            state.SkipWithError("a child did not report all its figures");
            return;
        }
        sum["floor_ms"] += floor["frame"].ms;
        sum["text_floor_ms"] += textFloor["frame"].ms;
        sum["loading_frame_ms"] += loading["frame"].ms;
        sum["main_view_ms"] += signedIn["signed-in"].ms;
        sum["floor_rss"] += floor["frame"].residentMiB;
        sum["floor_hwm"] += floor["frame"].peakMiB;
        for (const char *stage : {"signed-in", "reconnects", "burst"}) {
            sum[std::string(stage) + "_rss"] += signedIn[stage].residentMiB;
            sum[std::string(stage) + "_hwm"] += signedIn[stage].peakMiB;
        }
        state.SetIterationTime(loading["frame"].ms / 1000);
    }
    const double runs = double(state.iterations());
    const auto mean = [&](const std::string &key) { return sum[key] / runs; };
    state.counters["floor_ms"] = mean("floor_ms");
    state.counters["loading_frame_ms"] = mean("loading_frame_ms");
    state.counters["time_ratio"] = mean("loading_frame_ms") / mean("floor_ms");
    state.counters["text_floor_time_ratio"] = mean("text_floor_ms") / mean("floor_ms");
    state.counters["main_view_ms"] = mean("main_view_ms");
    state.counters["floor_rss_MiB"] = mean("floor_rss");
    for (const char *stage : {"signed-in", "reconnects", "burst"}) {
        state.counters[std::string(stage) + "_rss_MiB"] = mean(std::string(stage) + "_rss");
        state.counters[std::string(stage) + "_hwm_MiB"] = mean(std::string(stage) + "_hwm");
    }
    Verdicts::atMost(
        "loading screen's first frame to the empty window's", mean("loading_frame_ms") / mean("floor_ms"), 1.5, "x");
    Verdicts::figure(
        "one line of text's first frame to the empty window's", mean("text_floor_ms") / mean("floor_ms"), "x");
    Verdicts::figure("painted main view of a signed-in user", mean("main_view_ms"), " ms");
    Verdicts::below("resident memory with the main view painted", mean("signed-in_rss"), 60, " MiB");
    Verdicts::atMost("resident memory after 20 reconnects to after sign-in",
        mean("reconnects_rss") / mean("signed-in_rss"), 1.05, "x");
    Verdicts::figure("peak resident memory after the burst", mean("burst_hwm"), " MiB");
    Verdicts::figure(
        "resident memory after the burst to after sign-in", mean("burst_rss") / mean("signed-in_rss"), "x");
}
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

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
