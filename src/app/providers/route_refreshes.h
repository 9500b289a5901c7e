#pragma once

#include "app/providers/route_table.h"
#include "app/rpc_client/request_cancellation.h"
#include "shared/common.h"

#include <QHash>
#include <QList>
#include <QtGlobal>

#include <memory>
#include <optional>

// The refreshes of routes that wait for the daemon's answer, at most one per route: the events of a
// route whose refresh waits join it instead of starting another. A daemon may name routes without
// end that it never answers for, so the refreshes of routes the table does not hold are few at a
// time: a newer one gives up the oldest beyond the limit, and a full reload of the table gives up
// those asked before it whose route it did not bring.
class RouteRefreshes {
public:
    // How many refreshes of routes the table does not hold may wait at once.
    static constexpr qsizetype kUnknownRoutesWaiting = 8;

    // Whether a refresh of `routeId` waits; if so, it keeps `status` as its newest event's.
    bool join(qint64 routeId, UserRouteStatus status);
    // Records the refresh of `routeId` that starts now, and gives up the oldest refreshes of routes
    // that `table` does not hold beyond the limit. The token lets this refresh be given up in turn.
    std::shared_ptr<RequestCancellation> start(qint64 routeId, const RouteTable &table);
    // The refresh of `routeId` has its answer: the status of the newest event that joined it, if any.
    std::optional<UserRouteStatus> finish(qint64 routeId);
    // How many refreshes have started so far; a reload notes it before it asks.
    quint64 startedSoFar() const { return m_started; }
    // A reload asked once `startedBefore` refreshes had started has filled `table`: the refreshes
    // started before it whose route the table still does not hold are given up.
    void giveUpUnlisted(quint64 startedBefore, const RouteTable &table);
    // Forgets every refresh without giving any up: their requests end with their connection.
    void clear() { m_waiting.clear(); }
    qsizetype size() const { return m_waiting.size(); }

private:
    struct Refresh {
        // Orders the refreshes by their start.
        quint64 serial;
        std::optional<UserRouteStatus> newest;
        std::shared_ptr<RequestCancellation> cancellation;
    };

    void giveUp(const QList<qint64> &routeIds);

    QHash<qint64, Refresh> m_waiting;
    quint64 m_started = 0;
};
