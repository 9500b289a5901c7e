#pragma once

#include "app/providers/route_table.h"
#include "app/rpc_client/request_cancellation.h"
#include "app/rpc_client/user_route_event_args.h"
#include "shared/common.h"

#include <QHash>
#include <QList>
#include <QtGlobal>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

// The refreshes of routes that wait for the daemon's answer, at most one per route: the events of a
// route whose refresh waits join it instead of starting another. A daemon may name routes without
// end that it never answers for, so the refreshes of routes the table does not hold are few at a
// time. The events of further such routes wait their turn, a bounded number of them, the oldest
// dropped beyond it; a refresh left unanswered past the patience gives way to the next route, and a
// full reload of the table gives up those asked before it whose route it did not bring.
class RouteRefreshes {
public:
    using Clock = std::chrono::steady_clock;

    // How many refreshes of routes the table does not hold may wait at once.
    static constexpr qsizetype kUnknownRoutesWaiting = 8;
    // How many more such routes may have an event waiting its turn.
    static constexpr qsizetype kUnknownRoutesQueued = 64;
    // How long a refresh of a route the table does not hold keeps its place while others wait.
    static constexpr std::chrono::milliseconds kPatience {1000};

    enum class Admission {
        // A refresh of the route waits already, or its turn does, and now brings this event.
        joined,
        // The event waits its turn; takeStartable hands it back.
        queued,
        // The refresh may start now.
        start,
    };
    // What becomes of an event of `routeId` with `status`.
    Admission admit(
        qint64 routeId, UserRouteStatus status, const RouteTable &table, Clock::time_point now = Clock::now());
    // Whether a refresh of `routeId` waits; if so, it keeps `status` as its newest event's.
    bool join(qint64 routeId, UserRouteStatus status);
    // Records the refresh of `routeId` that starts now, and gives up the oldest refreshes of routes
    // that `table` does not hold beyond the limit. The token lets this refresh be given up in turn.
    std::shared_ptr<RequestCancellation> start(
        qint64 routeId, const RouteTable &table, Clock::time_point now = Clock::now());
    // The refresh of `routeId` has its answer: the status of the newest event that joined it, if any.
    std::optional<UserRouteStatus> finish(qint64 routeId);
    // The event that has waited longest for its turn, once its refresh may start.
    std::optional<UserRouteEventArgs> takeStartable(const RouteTable &table, Clock::time_point now = Clock::now());
    // How many refreshes have started so far; a reload notes it before it asks.
    quint64 startedSoFar() const { return m_started; }
    // A reload asked once `startedBefore` refreshes had started has filled `table`: the refreshes
    // started before it whose route the table still does not hold are given up.
    void giveUpUnlisted(quint64 startedBefore, const RouteTable &table);
    // Forgets every refresh without giving any up: their requests end with their connection.
    void clear()
    {
        m_waiting.clear();
        m_queued.clear();
    }
    qsizetype size() const { return m_waiting.size(); }
    qsizetype queuedCount() const { return qsizetype(m_queued.size()); }

private:
    struct Refresh {
        // Orders the refreshes by their start.
        quint64 serial;
        Clock::time_point startedAt;
        std::optional<UserRouteStatus> newest;
        std::shared_ptr<RequestCancellation> cancellation;
    };

    // Whether a refresh of `routeId` may start now without giving up one that may still be answered.
    bool mayStart(qint64 routeId, const RouteTable &table, Clock::time_point now) const;
    void giveUp(const QList<qint64> &routeIds);

    QHash<qint64, Refresh> m_waiting;
    std::deque<UserRouteEventArgs> m_queued;
    quint64 m_started = 0;
};
