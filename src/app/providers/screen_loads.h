#pragma once

#include "app/providers/app_route.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <chrono>
#include <exception>
#include <functional>
#include <map>

// Every load of a mode screen's data goes through here: the load when the screen opens, each refresh
// tick, and the retry every five seconds while the platform reports an error. A screen has at most
// one load in flight; a load asked for while one runs adds nothing. Leaving the screen, signing out
// and a reboot end a screen's load through end() or endAll(): it retries no more.
class ScreenLoads : public QObject {
    Q_OBJECT
public:
    // One attempt at the screen's data; throws what failed.
    using Attempt = std::function<QCoro::Task<>()>;
    // What a failure other than a platform error does; the load then ends.
    using Failure = std::function<void(const std::exception &error)>;

    static ScreenLoads &instance();

    // Runs `attempt` for `screen`, again after every platform error once the retry delay has passed,
    // until it succeeds, fails otherwise (`failure`), or the load is ended. When a load of `screen`
    // is in flight already, it takes over `attempt` and `failure`, is no longer ended, and this
    // returns at once.
    QCoro::Task<> load(AppRoute screen, Attempt attempt, Failure failure);
    // The load of `screen` stops before its next retry.
    void end(AppRoute screen);
    // Every screen's load stops before its next retry.
    void endAll();

    // How many loads of `screen` are in flight, each in its attempt or its wait before a retry: never
    // more than one by the rule above.
    int loadsInFlight(AppRoute screen) const;

    // The pause before a retry; five seconds unless a test shortens it.
    void setRetryDelay(std::chrono::milliseconds delay) { m_retryDelay = delay; }

private:
    ScreenLoads() = default;

    struct Load {
        int inFlight = 0;
        bool ended = false;
        Attempt attempt;
        Failure failure;
    };

    std::map<AppRoute, Load> m_loads;
    std::chrono::milliseconds m_retryDelay = std::chrono::seconds(5);
};
