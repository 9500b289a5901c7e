#pragma once

#include "models/tenant_access_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>
#include <set>
#include <utility>

// The services of the user's organisation, and the tunnel route that makes each one reachable. The
// routes themselves live in the global route table, keyed there by the service's id.
class UmbralServiceProvider : public QObject {
    Q_OBJECT
public:
    static UmbralServiceProvider &instance();

    // Whether the list may be shown; the screen shows its loading view until it is.
    bool isReady() const { return m_isReady; }
    // The services of the last successful load, in the daemon's order.
    const QList<VeltraneTenantAccess> &services() const { return m_services; }

    // Loads the services. With `showLoading` the screen shows its loading view until the list is in;
    // without, it keeps showing the list meanwhile. A platform error is retried every retry delay
    // until a load succeeds or a newer load takes over; any other failure is logged and ends it.
    QCoro::Task<> fetchData(bool showLoading);
    // Starts the tunnel route of `service`, or stops it when it is up. Returns the message to show the
    // user when the start fails; other failures are only logged.
    QCoro::Task<std::optional<QString>> connectOrDisconnect(VeltraneTenantAccess service);
    // Makes the next visit of the screen start with its loading view.
    void clearReadyState();
    // Back to not ready with no services, without notifying. Loads still waiting for the daemon are
    // abandoned and change nothing when they resume.
    void reset();

    void setRetryDelay(std::chrono::milliseconds delay) { m_retryDelay = delay; }

signals:
    void changed();

private:
    UmbralServiceProvider();

    QCoro::Task<std::optional<QString>> startServiceRoute(VeltraneTenantAccess service);
    QCoro::Task<> stopServiceRoute(qint64 routeId);
    // Logs each service whose "localIP" is no address, once for each such text rather than on every load.
    void reportServicesWithoutAddress();

    bool m_isReady = false;
    QList<VeltraneTenantAccess> m_services;
    std::chrono::milliseconds m_retryDelay = std::chrono::seconds(5);
    // Counts resets, so work that started before one recognises itself as abandoned.
    quint64 m_epoch = 0;
    // Counts loads, so a load that keeps retrying stops once a newer one has started.
    quint64 m_loads = 0;
    // The services already logged as having no address, with the "localIP" text each had then.
    std::set<std::pair<QString, QString>> m_reportedWithoutAddress;
};
