// Start-up cost of the client: time from process start to the first painted frame of the loading
// screen, and resident memory once the main view of a signed-in user is painted, beside the same
// figures for an empty Qt Widgets window of the same size started the same way (the floor). A
// window with one line of text in the system's font is measured too, to show what the first text
// alone costs. The
// client runs its real start: for the time against a daemon that never answers, so that the loading
// screen stays, and for the memory against the stand-in daemon. Each figure comes from a fresh
// process, since a warm process would hide font, style and resource loading.

#include "app/application.h"
#include "app/client_start.h"
#include "app/screens/auth/loading_screen.h"
#include "app/screens/main_page/main_view.h"
#include "runtime/rpc_desktop_linux.h"
#include "sim_process.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

const char *const floorMode = "--child=floor";
const char *const textFloorMode = "--child=text-floor";
const char *const loadingMode = "--child=loading";
const char *const signedInMode = "--child=signed-in";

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

// Reports "<label> <resident KiB>" on standard output once the first frame that paints a matching
// widget is complete, then runs `next`.
class FirstFrame : public QObject {
public:
    FirstFrame(const char *label, std::function<bool(QObject *)> matches, std::function<void()> next)
        : m_label(label)
        , m_matches(std::move(matches))
        , m_next(std::move(next))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && m_matches(watched)) {
            m_seen = true;
            // Queued, so that the rest of the frame is painted first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    std::printf("%s %ld\n", m_label, residentKiB());
                    std::fflush(stdout);
                    m_next();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    const char *m_label;
    std::function<bool(QObject *)> m_matches;
    std::function<void()> m_next;
    bool m_seen = false;
};

int runFloor(int argc, char *argv[], bool withText)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(600, 720);
    if (withText)
        new QLabel(QStringLiteral("Veltrane QOVR"), &window);
    FirstFrame frame(
        "frame", [&window](QObject *watched) { return watched == &window; }, [] { QApplication::quit(); });
    window.show();
    return app.exec();
}

// Runs the client's real start against the daemon at `socketPath` until the first frame of the
// loading screen, or of the main view when `untilSignedIn`.
int runClient(int argc, char *argv[], const QString &socketPath, bool untilSignedIn)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("veltrane-qovr"));
    VeltraneApplication::instance().setTransportFactory([socketPath]() -> QCoro::Task<std::shared_ptr<RPCTransport>> {
        co_return std::make_shared<RPCTransportLinux>(socketPath);
    });
    const QMetaObject &screen = untilSignedIn ? MainView::staticMetaObject : LoadingScreen::staticMetaObject;
    // A screen covered by its children is not painted itself; the first of its children is.
    const auto isOnScreen = [&screen](QObject *watched) {
        for (QObject *object = watched; object; object = object->parent()) {
            if (object->inherits(screen.className()))
                return true;
        }
        return false;
    };
    FirstFrame frame(untilSignedIn ? "signed-in" : "frame", isOnScreen, [] { QApplication::quit(); });
    std::unique_ptr<MainAppOnDesktop> window;
    QMetaObject::invokeMethod(
        &app, [&window] { startClient(window); }, Qt::QueuedConnection);
    return app.exec();
}

struct Launch {
    double frameMs = -1;
    double frameMiB = -1;
    double signedInMiB = -1;
};

// Starts a child and times it until its first frame; the memory figures are its own.
Launch launch(const QStringList &arguments, const QString &home)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.insert(QString::fromLatin1(variable), home);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Launch result;
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QByteArray pending;
    while (child.waitForReadyRead(10000)) {
        pending += child.readAllStandardOutput();
        while (pending.contains('\n')) {
            const qsizetype end = pending.indexOf('\n');
            const QList<QByteArray> words = pending.left(end).trimmed().split(' ');
            pending.remove(0, end + 1);
            if (words.size() != 2)
                continue;
            const double mebibytes = words[1].toDouble() / 1024;
            if (words[0] == "frame") {
                result.frameMs = clock.nsecsElapsed() / 1e6;
                result.frameMiB = mebibytes;
            } else if (words[0] == "signed-in") {
                result.signedInMiB = mebibytes;
            }
        }
    }
    child.waitForFinished(10000);
    return result;
}

void BM_StartUp(benchmark::State &state)
{
    SimProcess sim;
    sim.start();
    QTemporaryDir home;
    // Accepted by the kernel and never read: the client stays on its loading screen.
    QLocalServer silentDaemon;
    silentDaemon.listen(home.filePath(QStringLiteral("silent.sock")));
    const QString argument[] = {QString::fromLatin1(floorMode), QString::fromLatin1(textFloorMode),
        QString::fromLatin1(loadingMode), QString::fromLatin1(signedInMode)};
    double floorTime = 0, textFloorTime = 0, loadingTime = 0, floorMemory = 0, signedInMemory = 0;
    for (auto _ : state) {
        const Launch floor = launch({argument[0]}, home.path());
        const Launch textFloor = launch({argument[1]}, home.path());
        const Launch loading = launch({argument[2], silentDaemon.fullServerName()}, home.path());
        const Launch signedIn = launch({argument[3], sim.socketPath()}, home.path());
        if (floor.frameMs < 0 || textFloor.frameMs < 0 || loading.frameMs < 0 || signedIn.signedInMiB < 0) {
            state.SkipWithError("a child did not report its frame");
            return;
        }
        floorTime += floor.frameMs;
        textFloorTime += textFloor.frameMs;
        loadingTime += loading.frameMs;
        floorMemory += floor.frameMiB;
        signedInMemory += signedIn.signedInMiB;
        state.SetIterationTime(loading.frameMs / 1000);
    }
    const double runs = double(state.iterations());
    state.counters["floor_ms"] = floorTime / runs;
    state.counters["loading_frame_ms"] = loadingTime / runs;
    state.counters["time_ratio"] = loadingTime / floorTime;
    state.counters["text_floor_ms"] = textFloorTime / runs;
    state.counters["text_floor_time_ratio"] = textFloorTime / floorTime;
    state.counters["floor_rss_MiB"] = floorMemory / runs;
    state.counters["signed_in_rss_MiB"] = signedInMemory / runs;
    state.counters["rss_ratio"] = signedInMemory / floorMemory;
}
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && (std::strcmp(argv[1], floorMode) == 0 || std::strcmp(argv[1], textFloorMode) == 0))
        return runFloor(argc, argv, std::strcmp(argv[1], textFloorMode) == 0);
    if (argc == 3 && (std::strcmp(argv[1], loadingMode) == 0 || std::strcmp(argv[1], signedInMode) == 0))
        return runClient(argc, argv, QString::fromLocal8Bit(argv[2]), std::strcmp(argv[1], signedInMode) == 0);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
