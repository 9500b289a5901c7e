// The client as bench_startup measures it: the program's real start, from its command line, with
// hooks that report the first painted frames of the loading screen and of the main view, and the
// memory at those moments. A program of
// its own, linked like the client and with nothing more, so that no benchmark library is loaded
// into the start being measured.
//
//   startup_client loading SOCKET            the loading screen against a daemon that never answers
//   startup_client signed-in SOCKET CONTROL  the main view; the landing picture decoded, as every
//                                            lost connection decodes it; then 20 daemon reconnects and
//                                            bursts of route events over one route and over 50, sent
//                                            through the stand-in's control socket
//   startup_client map SOCKET                the main view, then the window widened as the map button
//                                            does, until the map has painted every node the daemon lists

#include "app/application.h"
#include "app/client_start.h"
#include "app/providers/app_router_provider.h"
#include "app/providers/global_provider.h"
#include "app/providers/umbral_access_provider.h"
#include "app/screens/auth/landing_background.h"
#include "app/screens/auth/loading_screen.h"
#include "app/screens/main_page/main_view.h"
#include "app/screens/main_page/umbral_access/umb_access_map.h"
#include "app/screens/main_page/umbral_access/umbral_access_page.h"
#include "control_socket.h"
#include "process_memory.h"
#include "shared/process_scope.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstring>
#include <functional>

namespace {

constexpr int kReconnects = 20;
constexpr int kBurstEvents = 1000;
constexpr int kManyRoutes = 50;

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

// Pushes a burst of route events spread over `routes` routes and waits for the client to go quiet.
void burst(const QString &controlPath, int routes)
{
    QByteArray commands;
    for (int i = 0; i < kBurstEvents; ++i)
        commands += "event " + QByteArray::number(424242 + i % routes) + " ROUTE_INACTIVE\n";
    QElapsedTimer sinceChange;
    sinceChange.start();
    const auto connection
        = QObject::connect(&GlobalProvider::instance(), &GlobalProvider::changed, [&] { sinceChange.restart(); });
    sendControl(controlPath, commands, kBurstEvents);
    waitUntil([&] { return sinceChange.elapsed() > 500; }, std::chrono::minutes(5));
    QObject::disconnect(connection);
}

// With the main view painted: the daemon drops the connection 20 times, each time waiting for the
// main view to come back, then pushes bursts of route events, over one route and over many.
void reconnectsAndBurst(const QString &controlPath)
{
    // Every lost connection shows the landing picture at once, so the reconnects are compared with
    // a main view whose process holds the picture too. Waited for on the loop: a blocking wait would
    // run the decode on this thread rather than a pool thread, as the loading screen has it.
    LandingBackground::picture();
    waitUntil(LandingBackground::pictureReady);
    reportMemory("picture");
    for (int i = 0; i < kReconnects; ++i) {
        sendControl(controlPath, "drop\n", 1);
        waitUntil([] { return !isRunning(); });
        waitUntil(isRunning);
    }
    // A few passes so that the main view is painted again.
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    reportMemory("reconnects");

    burst(controlPath, 1);
    reportMemory("burst");
    burst(controlPath, kManyRoutes);
    reportMemory("many-routes-burst");
    QApplication::quit();
}

// With the main view painted: the window widened as the map button does, then, once the map has
// painted every node the daemon lists and the page has settled, the memory.
void showMapWithNodes(QWidget *window)
{
    window->resize(1200, 720);
    UmbAccessMap *map = nullptr;
    waitUntil(
        [&] {
            const auto *page = window->findChild<UmbralAccessPage *>();
            map = page && page->mapShown() ? page->map() : nullptr;
            const auto &access = UmbralAccessProvider::instance();
            return map && access.dataReady() && !access.allNodes().isEmpty()
                && map->nodes().size() == access.allNodes().size();
        },
        std::chrono::minutes(1));
    if (map) {
        map->map()->repaint();
        waitUntil([] { return false; }, std::chrono::milliseconds(300));
        reportMemory("map");
    }
    QApplication::quit();
}

} // namespace

int main(int argc, char *argv[])
{
    const bool loading = argc == 3 && std::strcmp(argv[1], "loading") == 0;
    const bool signedIn = argc == 4 && std::strcmp(argv[1], "signed-in") == 0;
    const bool withMap = argc == 3 && std::strcmp(argv[1], "map") == 0;
    if (!loading && !signedIn && !withMap) {
        std::fputs("usage: startup_client loading SOCKET | signed-in SOCKET CONTROL | map SOCKET\n", stderr);
        return 2;
    }
    // The client's own command line, as a developer would start it against this daemon.
    QByteArray option("--daemon-socket");
    char *arguments[] {argv[0], option.data(), argv[2], nullptr};
    int argumentCount = 3;
    QApplication app(argumentCount, arguments);
    const ProcessScope scope;
    // The program waits 5 s before reconnecting; the benchmark would mostly measure that wait.
    VeltraneApplication::instance().setRetryDelay(std::chrono::milliseconds(50));
    const QString controlPath = signedIn ? QString::fromLocal8Bit(argv[3]) : QString();
    std::unique_ptr<MainAppOnDesktop> window;
    const auto mainViewPainted = [&window, controlPath, withMap] {
        reportMemory("signed-in");
        if (withMap)
            showMapWithNodes(window.get());
        else
            reconnectsAndBurst(controlPath);
    };
    // Every start shows the loading screen first; against a daemon that never answers it is all there
    // is. Against one that answers, the main view's time is also taken against this process's own
    // loading screen, which a busy machine slows alike.
    const FirstFrame loadingFrame(LoadingScreen::staticMetaObject, [loading] {
        reportMemory("frame");
        if (loading)
            QApplication::quit();
    });
    const FirstFrame mainViewFrame(MainView::staticMetaObject, mainViewPainted);
    startProgram(app, false, window);
    return app.exec();
}
