#include "sequence_system.h"

#include "app/providers/page_refresh_provider.h"
#include "app/providers/screen_loads.h"
#include "app/providers/shroud_platform_provider.h"
#include "app/providers/sign_in_flow.h"
#include "app/providers/umbral_service_provider.h"
#include "runtime/run_on_boot_desktop.h"
#include "shared/detached_task.h"
#include "shared/request_abandoned.h"

#include <QTimer>

#include <algorithm>
#include <sstream>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Quick enough for hundreds of sequences a minute, slow enough that presses and faults land while
// routes are still on their way.
constexpr std::chrono::milliseconds kRetryDelay = 20ms;
// A few times the stand-in's route stop, so the routes are down before the sign-out as they are
// in a second with the real daemon.
constexpr std::chrono::milliseconds kRoutesWindDown = 100ms;
// Long enough for a restart of the daemon and a boot on a busy machine.
constexpr std::chrono::milliseconds kSettleLimit = 4s;
// Polls in a row without a request reaching the daemon that make a quiet point: a few times longer
// than a request takes through the local socket.
constexpr int kCalmPasses = 4;
constexpr std::chrono::milliseconds kSettlePoll = 2ms;
// Often enough to see two loads of one screen overlap for the time of a request.
constexpr std::chrono::milliseconds kLoadWatch = 1ms;

// Runs `operation` to its end, counted among the running ones meanwhile. Its errors are what a screen
// would have shown; the invariants judge the state they leave.
QCoro::Task<> counted(std::shared_ptr<int> running, std::function<QCoro::Task<>()> operation)
{
    ++*running;
    try {
        co_await operation();
    } catch (const RequestAbandoned &) {
    } catch (const std::exception &) {
    }
    --*running;
}

} // namespace

SequenceSystem::SequenceSystem()
{
    m_daemon.editScenario([](nlohmann::ordered_json &scenario) {
        scenario["timings"] = {{"routeStartMs", 30}, {"routeStopMs", 20}, {"reconnectMs", 30}, {"restartPauseMs", 30}};
    });
    SetUp();
    runTask(RunOnBoot::init());
    VeltraneApplication::instance().setRetryDelay(kRetryDelay);
    VeltraneApplication::instance().setRoutesWindDown(kRoutesWindDown);
    ScreenLoads::instance().setRetryDelay(kRetryDelay);
    // What the previous sequence left in the process-wide state objects and reset() keeps.
    PageRefreshProvider::instance().reset();
    auto &platform = ShroudPlatformProvider::instance();
    platform.clearcheckBox();
    platform.setAutoRetry(false);
    platform.clearShroudPlatform();

    QObject::connect(&m_loadWatch, &QTimer::timeout, [this] {
        for (AppRoute screen : {AppRoute::umbralAccess, AppRoute::shroudPlatform, AppRoute::umbralServices})
            m_mostLoadsInFlight = std::max(m_mostLoadsInFlight, ScreenLoads::instance().loadsInFlight(screen));
    });
    m_loadWatch.start(kLoadWatch);

    startDaemon(DaemonState {"ada@veltrane.example", "umbralAccess"});
    m_ledger->confirmedPorts.insert(m_daemon.sdkConfig().sdkNodePort);
    boot();
    if (!running())
        throw std::runtime_error("the client did not boot");
}

SequenceSystem::~SequenceSystem()
{
    TearDown();
}

void SequenceSystem::launch(std::function<QCoro::Task<>()> operation)
{
    startDetached(counted(m_running, std::move(operation)));
}

void SequenceSystem::launchLater(std::chrono::milliseconds delay, std::function<QCoro::Task<>()> operation)
{
    // Counted from now, so that no quiet point falls between the two presses.
    ++*m_running;
    QTimer::singleShot(delay, &m_screenObject, [this, operation = std::move(operation)] {
        launch(operation);
        --*m_running;
    });
}

void SequenceSystem::pause(std::chrono::milliseconds duration)
{
    waitUntil([] { return false; }, duration);
}

bool SequenceSystem::settle()
{
    int calm = 0;
    quint64 linesRead = m_daemon.linesRead();
    return waitUntil(
        [&] {
            const bool idle = (*m_running == 0 || swallowing()) && router().currentRoute() != AppRoute::loading
                && m_daemon.isSettled();
            const quint64 now = m_daemon.linesRead();
            calm = idle && now == linesRead ? calm + 1 : 0;
            linesRead = now;
            return calm >= kCalmPasses;
        },
        kSettleLimit, kSettlePoll);
}

std::string SequenceSystem::busyness() const
{
    return std::to_string(*m_running) + " operation(s) running, the client "
        + (AppRouterProvider::instance().currentRoute() == AppRoute::loading ? "loading" : "up") + ", the daemon "
        + (m_daemon.isSettled() ? "settled" : "busy");
}

void SequenceSystem::fault(const std::string &command)
{
    const auto send = [this](const std::string &line) {
        const std::string answer = m_daemon.control(line);
        if (answer.rfind("ok", 0) != 0)
            throw std::runtime_error("control command " + line + " answered " + answer);
    };
    send(command);
    std::istringstream words(command);
    std::string verb;
    std::string procedure;
    words >> verb >> procedure;
    if (verb == "swallow")
        m_swallowed.insert(procedure);
    if (verb == "drop" || verb == "restart") {
        for (const std::string &swallowed : m_swallowed)
            send("swallow " + swallowed + " 0");
        m_swallowed.clear();
    }
}

ScreenContext SequenceSystem::screen()
{
    return ScreenContext(&m_screenObject, [this](const QString &message) { m_alerts.append(message); });
}

QString SequenceSystem::freshName(const QString &prefix)
{
    return prefix + QString::number(++m_names);
}

QCoro::Task<> SequenceSystem::signIn()
{
    SignInFlow flow([] { return AuthProvider::instance().reloadUser(); });
    bool signedIn = false;
    QObject::connect(&flow, &SignInFlow::signedIn, [&signedIn] { signedIn = true; });
    co_await flow.signInWithPassword(QStringLiteral("ada@veltrane.example"), QStringLiteral("analytical-engine"));
    if (signedIn)
        router().navigateTo(AppRoute::umbralAccess);
}
