// Start-up cost of the client as a user sees it: time from process start to the first painted frame
// of the loading screen, and to the painted main view of a signed-in user; resident memory and its
// peak (VmHWM) once the main view is painted, after 20 daemon reconnects with the window open, and
// after a burst of route events with a notifier installed. The floor is a separate minimal Qt
// Widgets program (floor_window) showing an empty window of the same size; the same program with one
// line of text in the system's font shows what the first text alone costs. The client runs its real
// start: for the loading screen against a daemon that never answers, otherwise against the stand-in
// daemon, reached as a developer would with --daemon-socket. Each figure comes from a fresh process, since a warm
// process would hide font, style and resource loading.

#include "app/application.h"
#include "app/client_start.h"
#include "app/providers/app_router_provider.h"
#include "app/providers/global_provider.h"
#include "app/screens/auth/loading_screen.h"
#include "app/screens/main_page/main_view.h"
#include "shared/process_scope.h"
#include "sim_process.h"
#include "stand_in_notifier.h"
#include "verdict.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>

namespace {

const char *const loadingMode = "--child=loading";
const char *const signedInMode = "--child=signed-in";
constexpr int kReconnects = 20;
constexpr int kBurstEvents = 1000;

// Prints "<label> <resident KiB> <peak resident KiB>" for the parent.
void report(const char *label)
{
    long resident = -1, peak = -1;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                resident = line.mid(6).trimmed().split(' ').first().toLong();
            else if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    std::printf("%s %ld %ld\n", label, resident, peak);
    std::fflush(stdout);
}

// Runs `next` once the first frame that paints a widget of `screen` is complete.
class FirstFrame : public QObject {
public:
    FirstFrame(const QMetaObject &screen, std::function<void()> next)
        : m_screen(screen)
        , m_next(std::move(next))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && isOnScreen(watched)) {
            m_seen = true;
            // Queued, so that the rest of the frame is painted first.
            QMetaObject::invokeMethod(this, m_next, Qt::QueuedConnection);
        }
        return false;
    }

private:
    // A screen covered by its children is not painted itself; the first of its children is.
    bool isOnScreen(QObject *watched) const
    {
        for (QObject *object = watched; object; object = object->parent()) {
            if (object->inherits(m_screen.className()))
                return true;
        }
        return false;
    }

    const QMetaObject &m_screen;
    std::function<void()> m_next;
    bool m_seen = false;
};

bool isRunning()
{
    return AppRouterProvider::instance().currentRoute() != AppRoute::loading
        && !GlobalProvider::instance().preBootError();
}

// With the main view painted: the daemon drops the connection 20 times, each time waiting for the
// main view to come back, then pushes a burst of route events and waits for the client to go quiet.
void reconnectsAndBurst(const QString &controlPath)
{
    report("signed-in");
    for (int i = 0; i < kReconnects; ++i) {
        SimProcess::sendControl(controlPath, "drop\n", 1);
        waitUntil([] { return !isRunning(); });
        waitUntil(isRunning);
    }
    // A few passes so that the main view is painted again.
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    report("reconnects");

    QByteArray commands;
    for (int i = 0; i < kBurstEvents; ++i)
        commands += "event 424242 ROUTE_INACTIVE\n";
    QElapsedTimer sinceChange;
    sinceChange.start();
    const auto connection
        = QObject::connect(&GlobalProvider::instance(), &GlobalProvider::changed, [&] { sinceChange.restart(); });
    SimProcess::sendControl(controlPath, commands, kBurstEvents);
    waitUntil([&] { return sinceChange.elapsed() > 500; }, std::chrono::minutes(5));
    QObject::disconnect(connection);
    report("burst");
    QApplication::quit();
}

// Runs the client's real start, as the program does from its command line, against the daemon at
// `socketPath` until the first frame of the loading screen, or, with a control socket, of the main view
// and then through reconnects and a burst.
int runClient(char *program, const QString &socketPath, const QString &controlPath)
{
    QByteArray option("--daemon-socket");
    QByteArray path = socketPath.toLocal8Bit();
    char *arguments[] {program, option.data(), path.data(), nullptr};
    int argumentCount = 3;
    QApplication app(argumentCount, arguments);
    const ProcessScope scope;
    // The program waits 5 s before reconnecting; the benchmark would mostly measure that wait.
    VeltraneApplication::instance().setRetryDelay(std::chrono::milliseconds(50));
    std::unique_ptr<FirstFrame> frame;
    if (controlPath.isEmpty()) {
        frame = std::make_unique<FirstFrame>(LoadingScreen::staticMetaObject, [] {
            report("frame");
            QApplication::quit();
        });
    } else {
        frame = std::make_unique<FirstFrame>(
            MainView::staticMetaObject, [controlPath] { reconnectsAndBurst(controlPath); });
    }
    std::unique_ptr<MainAppOnDesktop> window;
    startProgram(app, false, window);
    return app.exec();
}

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
    const QString self = QCoreApplication::applicationFilePath();
    std::map<std::string, double> sum;
    for (auto _ : state) {
        auto floor = launch(floorProgram, {}, home.path());
        auto textFloor = launch(floorProgram, {QStringLiteral("--text")}, home.path());
        auto loading = launch(self, {QString::fromLatin1(loadingMode), silentDaemon.fullServerName()}, home.path());
        auto signedIn = launch(self, {QString::fromLatin1(signedInMode), sim.socketPath(), sim.controlPath()},
            home.path(), notifier.folder());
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
    if (argc == 3 && std::strcmp(argv[1], loadingMode) == 0)
        return runClient(argv[0], QString::fromLocal8Bit(argv[2]), {});
    if (argc == 4 && std::strcmp(argv[1], signedInMode) == 0)
        return runClient(argv[0], QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Verdicts::print(std::cout);
    return 0;
}
