#pragma once

#include "daemon_truth.h"
#include "sim_fixture.h"
#include "window_pages.h"

#include "app/providers/screen_context.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

// What the user confirmed and what they cancelled, for checking that only the first reaches the daemon.
struct UserLedger {
    // Names typed into editors that were then cancelled; none of them is ever meant to be stored.
    QStringList cancelledNames;
    // The connection ports the user confirmed, the daemon's first one included.
    std::set<std::optional<int>> confirmedPorts;
};

// The client's state objects booted and signed in against a stand-in daemon with quick timers, driven
// the way a user and a failing daemon drive them. Operations run on without being awaited, as presses
// do; settle() waits for the next quiet point. Made afresh for every sequence.
class SequenceSystem : public SimFixture {
public:
    SequenceSystem();
    ~SequenceSystem() override;

    void TestBody() override { }

    // Runs `operation` on without awaiting it, as a press does.
    void launch(std::function<QCoro::Task<>()> operation);
    // Runs `operation` on once `delay` has passed, as a second press does.
    void launchLater(std::chrono::milliseconds delay, std::function<QCoro::Task<>()> operation);
    // Lets the event loop run for `duration`.
    void pause(std::chrono::milliseconds duration);
    // Waits for a quiet point: the operations launched have ended, the daemon has nothing under way,
    // the client is up and no request has reached the daemon for a few passes of the event loop.
    // False when none comes in time.
    bool settle();

    // Sends one command to the daemon's control channel. Requests planned to go unanswered are noted,
    // as operations waiting on them never end; a dropped connection or a restart abandons them, and
    // the plans still unused are cancelled with them.
    void fault(const std::string &command);
    // The most loads of one screen seen in flight at once since the last call.
    int takeMostLoadsInFlight() { return std::exchange(m_mostLoadsInFlight, 0); }
    // What keeps the system from a quiet point, for a failure's message.
    std::string busyness() const;
    // Requests may be waiting that the daemon will never answer.
    bool swallowing() const { return !m_swallowed.empty(); }
    DaemonTruth truth() { return DaemonTruth::read(m_daemon); }

    // The pages the window would show, following the router.
    const WindowPages &pages() const { return m_pages; }
    // The screen operations run from; its alerts are collected.
    ScreenContext screen();
    const QStringList &alerts() const { return m_alerts; }
    // Shared with the operations, which may outlive this object.
    const std::shared_ptr<UserLedger> &ledger() const { return m_ledger; }
    // A fresh name for what the user types, starting with `prefix`.
    QString freshName(const QString &prefix);
    // Signs in the way the sign-in form does, and shows the first mode.
    QCoro::Task<> signIn();

private:
    // How many launched operations have not ended; shared with them, as they may outlive this object.
    std::shared_ptr<int> m_running = std::make_shared<int>(0);
    WindowPages m_pages {[this](std::function<QCoro::Task<>()> operation) { launch(std::move(operation)); }};
    // The procedures planned to go unanswered since the last dropped connection.
    std::set<std::string> m_swallowed;
    QObject m_screenObject;
    // Looks at the screens' loads between the event loop's passes.
    QTimer m_loadWatch;
    int m_mostLoadsInFlight = 0;
    QStringList m_alerts;
    std::shared_ptr<UserLedger> m_ledger = std::make_shared<UserLedger>();
    int m_names = 0;
};
