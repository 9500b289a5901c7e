// Start-up cost of the client's first screen: time from process start to the first painted frame of
// the loading screen, and resident memory at that moment, beside the same figures for an empty Qt
// Widgets window of the same size started the same way (the floor). Each figure comes from a fresh
// process, since a warm process would hide font, style and resource loading.

#include "app/components/vt_loading_icon.h"
#include "app/components/vt_theme.h"
#include "app/screens/auth/landing_page_layout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

const char *const floorMode = "--child=floor";
const char *const loadingMode = "--child=loading";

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

// Reports the first paint of the watched widget on standard output, then ends the process.
class FirstFrame : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QMetaObject::invokeMethod(qApp, [] {
                std::printf("painted %ld\n", residentKiB());
                std::fflush(stdout);
                QApplication::quit();
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_seen = false;
};

int runChild(bool loadingScreen, int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(600, 720);
    // The loading screen's last piece drawn in its first frame is the turning icon.
    QWidget *watched = &window;
    if (loadingScreen) {
        auto *fill = new QVBoxLayout(&window);
        fill->setContentsMargins(0, 0, 0, 0);
        watched = new VTLoadingIcon(36, QColor(Theme::darkBlue));
        fill->addWidget(new LandingPageLayout(watched, {}));
    }
    FirstFrame watcher;
    watched->installEventFilter(&watcher);
    window.show();
    return app.exec();
}

struct Launch {
    double milliseconds;
    double residentMiB;
};

Launch launch(const char *mode)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode)});
    QByteArray line;
    while (!line.contains('\n') && child.waitForReadyRead(10000))
        line += child.readAllStandardOutput();
    const double elapsed = clock.nsecsElapsed() / 1e6;
    child.waitForFinished(10000);
    const QList<QByteArray> parts = line.trimmed().split(' ');
    const double resident = parts.size() == 2 ? parts[1].toDouble() / 1024 : -1;
    return {elapsed, resident};
}

void BM_LoadingScreenFirstFrame(benchmark::State &state)
{
    double floorTime = 0, loadingTime = 0, floorMemory = 0, loadingMemory = 0;
    for (auto _ : state) {
        const Launch floor = launch(floorMode);
        const Launch loading = launch(loadingMode);
        floorTime += floor.milliseconds;
        loadingTime += loading.milliseconds;
        floorMemory += floor.residentMiB;
        loadingMemory += loading.residentMiB;
        state.SetIterationTime(loading.milliseconds / 1000);
    }
    const double runs = double(state.iterations());
    state.counters["floor_ms"] = floorTime / runs;
    state.counters["loading_ms"] = loadingTime / runs;
    state.counters["time_ratio"] = loadingTime / floorTime;
    state.counters["floor_rss_MiB"] = floorMemory / runs;
    state.counters["loading_rss_MiB"] = loadingMemory / runs;
    state.counters["rss_ratio"] = loadingMemory / floorMemory;
}
BENCHMARK(BM_LoadingScreenFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && (std::strcmp(argv[1], floorMode) == 0 || std::strcmp(argv[1], loadingMode) == 0))
        return runChild(std::strcmp(argv[1], loadingMode) == 0, argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
