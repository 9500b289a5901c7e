/*
 * Decides when an event of a route may ask the daemon about it, and tracks the requests until they
 * end. An event goes through admit(); one told to start is recorded by start() and taken out by
 * finish(), after which takeStartable() can hand out the event waiting longest. Waiting refreshes
 * and queued events are kept apart, and a route the given table holds is exempt from the limits on
 * both. The table and the time are passed in with each call, so the answers follow the caller's
 * current table.
 */
#include "app/providers/route_refreshes.h"

#include "runtime/log_desktop.h"

#include <algorithm>
#include <utility>
#include <vector>

RouteRefreshes::Admission RouteRefreshes::admit(
    qint64 routeId, UserRouteStatus status, const RouteTable &table, Clock::time_point now)
{
    if (join(routeId, status))
        return Admission::joined;
    const auto queued = std::find_if(
        m_queued.begin(), m_queued.end(), [&](const UserRouteEventArgs &e) { return e.routeId == routeId; });
    // A queued event keeps its place and takes the newer status, so a route that reports often
    // neither moves back nor fills the queue.
    if (queued != m_queued.end()) {
        queued->status = status;
        return Admission::joined;
    }
    // Events of routes the table holds never wait; the others wait behind those already waiting.
    if (table.value(routeId) || (m_queued.empty() && mayStart(routeId, table, now)))
        return Admission::start;
    // With 64 events queued, a further one pushes out the front, so the queue stays at 64.
    if (qsizetype(m_queued.size()) >= kUnknownRoutesQueued) {
        logger().debug(QStringLiteral("Dropped the event of route %1 while too many routes wait for the daemon")
                           .arg(m_queued.front().routeId));
        m_queued.pop_front();
    }
    m_queued.push_back(UserRouteEventArgs {routeId, status});
    return Admission::queued;
}

std::optional<UserRouteEventArgs> RouteRefreshes::takeStartable(const RouteTable &table, Clock::time_point now)
{
    // Only the front is considered: while it may not start, those behind it wait as well, which
    // keeps the order of arrival.
    if (m_queued.empty() || !mayStart(m_queued.front().routeId, table, now))
        return std::nullopt;
    const UserRouteEventArgs next = m_queued.front();
    m_queued.pop_front();
    return next;
}

bool RouteRefreshes::mayStart(qint64 routeId, const RouteTable &table, Clock::time_point now) const
{
    if (table.value(routeId))
        return true;
    qsizetype unknown = 0;
    std::optional<Clock::time_point> oldest;
    for (auto it = m_waiting.cbegin(); it != m_waiting.cend(); ++it) {
        if (table.value(it.key()))
            continue;
        ++unknown;
        // A QHash has no useful order, so the earliest start has to be searched for. With 8
        // unknown routes waiting, the oldest for 400 ms, the answer is no; once it has waited 1000
        // ms, it is yes.
        oldest = oldest ? std::min(*oldest, it->startedAt) : it->startedAt;
    }
    // Beyond the limit, the oldest gives way once the daemon has left it unanswered past the patience.
    return unknown < kUnknownRoutesWaiting || (oldest && now - *oldest >= kPatience);
}

bool RouteRefreshes::join(qint64 routeId, UserRouteStatus status)
{
    const auto waiting = m_waiting.find(routeId);
    if (waiting == m_waiting.end())
        return false;
    // Only the last status survives: two events joining one refresh leave just the second for
    // finish().
    waiting->newest = status;
    return true;
}

std::shared_ptr<RequestCancellation> RouteRefreshes::start(
    qint64 routeId, const RouteTable &table, Clock::time_point now)
{
    auto cancellation = std::make_shared<RequestCancellation>();
    // Inserting replaces an entry of the same route together with its token, so a route that
    // already waits must go through join() instead. The new refresh is entered before the count
    // below and therefore counts towards the limit.
    m_waiting.insert(routeId, Refresh {m_started++, now, std::nullopt, cancellation});
    std::vector<std::pair<quint64, qint64>> unknown;
    for (auto it = m_waiting.cbegin(); it != m_waiting.cend(); ++it) {
        if (!table.value(it.key()))
            unknown.emplace_back(it->serial, it.key());
    }
    // This return also protects the unsigned subtraction below, which would wrap round with fewer
    // than 8 entries.
    if (qsizetype(unknown.size()) <= kUnknownRoutesWaiting)
        return cancellation;
    // Pairs sort by serial first, so the earliest starts lead. Nine unknown routes with serials 3
    // to 11 give up serial 3; the refresh just added has the highest serial and stays.
    std::sort(unknown.begin(), unknown.end());
    QList<qint64> oldest;
    for (std::size_t i = 0; i < unknown.size() - std::size_t(kUnknownRoutesWaiting); ++i)
        oldest.append(unknown[i].second);
    giveUp(oldest);
    return cancellation;
}

std::optional<UserRouteStatus> RouteRefreshes::finish(qint64 routeId)
{
    const auto waiting = m_waiting.find(routeId);
    // Nothing is found after a give-up or clear(). The caller gets the same empty answer as when
    // no event joined.
    if (waiting == m_waiting.end())
        return std::nullopt;
    const std::optional<UserRouteStatus> newest = waiting->newest;
    m_waiting.erase(waiting);
    return newest;
}

void RouteRefreshes::giveUpUnlisted(quint64 startedBefore, const RouteTable &table)
{
    QList<qint64> unlisted;
    for (auto it = m_waiting.cbegin(); it != m_waiting.cend(); ++it) {
        // Serials count from 0, so a noted count of 5 covers serials 0 to 4 and spares a refresh
        // started after the reload asked. The identifiers are collected first because giveUp()
        // changes the hash being walked.
        if (it->serial < startedBefore && !table.value(it.key()))
            unlisted.append(it.key());
    }
    giveUp(unlisted);
}

void RouteRefreshes::giveUp(const QList<qint64> &routeIds)
{
    // All are taken out first: a request given up unwinds its refresh at once.
    std::vector<std::shared_ptr<RequestCancellation>> cancellations;
    for (qint64 routeId : routeIds) {
        // Each identifier must be in the hash and appear once: take() on a missing key returns an
        // entry without a token, and the loop below would dereference null.
        cancellations.push_back(m_waiting.take(routeId).cancellation);
        logger().debug(
            QStringLiteral("Gave up refreshing route %1, which the daemon has not answered for").arg(routeId));
    }
    // Walking the local vector keeps this loop valid even if the unwinding work changes m_waiting.
    for (const auto &cancellation : cancellations)
        cancellation->abandon();
}
