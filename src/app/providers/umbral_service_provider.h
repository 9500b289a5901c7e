#pragma once

#include "app/providers/busy_operations.h"
#include "app/providers/screen_context.h"
#include "models/tenant_access_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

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

    // Loads the services once. With `showLoading` the screen shows its loading view until the list is
    // in; without, it keeps showing the list meanwhile. Throws what failed.
    QCoro::Task<> fetchData(bool showLoading);
    // The screen's load (see ScreenLoads): fetchData, retried while the platform reports an error;
    // any other failure is logged and ends it. Returns at once when a load of the screen is in flight
    // already, which then keeps its own loading view.
    QCoro::Task<> load(bool showLoading);
    // Starts the tunnel route of `service`, or stops it when it is up. Busy for that service from the
    // call until it ends (connectBusy()); a call meanwhile is ignored. A failed start is shown on
    // `screen`; failures of saving the mode or of the stop are only logged.
    QCoro::Task<> connectOrDisconnect(ScreenContext screen, VeltraneTenantAccess service);
    // connectOrDisconnect of the service with id `serviceId` is under way.
    bool connectBusy(const QString &serviceId) const { return m_busy.isBusy(serviceId); }
    // Makes the next visit of the screen start with its loading view.
    void clearReadyState();
    // Back to not ready with no services, without notifying; forgets what is busy. Work still waiting
    // for the daemon is abandoned and changes nothing when it resumes.
    void reset();

signals:
    void changed();

private:
    UmbralServiceProvider();

    QCoro::Task<> startServiceRoute(ScreenContext screen, VeltraneTenantAccess service);
    QCoro::Task<> stopServiceRoute(qint64 routeId);
    // Logs each service whose "localIP" is no address, once for each such text rather than on every load.
    void reportServicesWithoutAddress();

    bool m_isReady = false;
    QList<VeltraneTenantAccess> m_services;
    // Counts resets, so work that started before one recognises itself as abandoned.
    quint64 m_epoch = 0;
    // Keyed by service id.
    BusyOperations m_busy;
    // The services already logged as having no address, with the "localIP" text each had then.
    std::set<std::pair<QString, QString>> m_reportedWithoutAddress;
};
