/*
 * Loads the services from the daemon and starts or stops a tunnel route for one of them on
 * request. The list is kept here, while a route's state is looked up in the global route table at
 * the moment of the request. Work that waits for the daemon copies m_epoch first and compares it
 * on resuming, so a reset in between makes it return without touching the new state.
 */
#include "app/providers/umbral_service_provider.h"

#include "app/providers/global_provider.h"
#include "app/providers/screen_loads.h"
#include "app/rpc_client/rpc_client.h"
#include "i18n/locale_settings.h"
#include "runtime/log_desktop.h"
#include "shared/exceptions.h"
#include "shared/process_scope.h"
#include "shared/request_abandoned.h"

UmbralServiceProvider::UmbralServiceProvider()
    : m_busy([this] { emit changed(); })
{
    // The services' routes are read from the global route table.
    QObject::connect(&GlobalProvider::instance(), &GlobalProvider::changed, this, &UmbralServiceProvider::changed);
}

UmbralServiceProvider &UmbralServiceProvider::instance()
{
    // The lambda is written inside a member so that it can reach the private constructor.
    return ProcessScope::current().object<UmbralServiceProvider>([] { return new UmbralServiceProvider; });
}

QCoro::Task<> UmbralServiceProvider::fetchData(bool showLoading)
{
    const quint64 epoch = m_epoch;
    m_isReady = !showLoading;
    emit changed();
    // When this throws, the previous list stays and m_isReady keeps the value set above.
    QList<VeltraneTenantAccess> services = co_await RPCClient::instance().getUserUmbralServices();
    if (epoch != m_epoch)
        co_return;
    m_services = std::move(services);
    // Reads m_services, so it has to come after the new list is stored.
    reportServicesWithoutAddress();
    // Also when the screen was left and opened again meanwhile: the list just read is the one the
    // new visit asked for, since its own load joined this one.
    m_isReady = true;
    emit changed();
}

QCoro::Task<> UmbralServiceProvider::load(bool showLoading)
{
    co_await ScreenLoads::instance().load(
        AppRoute::umbralServices, [this, showLoading] { return fetchData(showLoading); },
        [](const std::exception &error) {
            logger().error(QStringLiteral("Unexpected exception: ") + QString::fromUtf8(error.what()));
        });
}

QCoro::Task<> UmbralServiceProvider::connectOrDisconnect(ScreenContext screen, VeltraneTenantAccess service)
{
    // Held until this coroutine ends, so it also covers the start or stop awaited below.
    const auto busy = m_busy.claim(service.id);
    if (!busy)
        co_return;
    const QMap<QString, VeltraneRoute> routes = GlobalProvider::instance().routeTable().getServiceRoutes();
    const auto route = routes.constFind(service.id);
    // A route in PENDING_START is not inactive, so a second request during a start stops it.
    if (route == routes.cend() || route->status == UserRouteStatus::ROUTE_INACTIVE)
        co_await startServiceRoute(std::move(screen), std::move(service));
    else
        co_await stopServiceRoute(route->id);
}

QCoro::Task<> UmbralServiceProvider::startServiceRoute(ScreenContext screen, VeltraneTenantAccess service)
{
    const quint64 epoch = m_epoch;
    auto &global = GlobalProvider::instance();
    try {
        // The mode is saved before the route is requested; when saving fails, no route is started.
        co_await RPCClient::instance().saveApplicationMode(ApplicationMode::umbralServices);
    } catch (const std::exception &error) {
        logger().error(QStringLiteral("Cannot save the application mode"), error);
        co_return;
    }
    if (epoch != m_epoch)
        co_return;
    global.setApplicationMode(ApplicationMode::umbralServices);

    qint64 routeId = -1;
    try {
        routeId = (co_await RPCClient::instance().startTunnelRoute(service)).routeId;
    } catch (const std::exception &error) {
        // After a reset the failure is dropped silently, but the coroutine ends either way.
        if (epoch == m_epoch)
            screen.showFailure(error, QStringLiteral("Cannot start the route of service ") + service.nickname);
        co_return;
    }
    if (epoch != m_epoch)
        co_return;
    // No route was started: a record under -1 would never hear from the daemon and would show the
    // service as connecting for good.
    if (routeId == -1) {
        logger().log(LogLevel::warning, QStringLiteral("The daemon started no route for service ") + service.nickname);
        screen.showAlert(translate(u"error.the_route_could_not_be_started"));
        co_return;
    }
    VeltraneRoute route;
    route.id = routeId;
    // Moved only here, because the request and both failure messages above still need the service.
    route.service = std::move(service);
    route.status = UserRouteStatus::PENDING_START;
    route.mode = VeltraneMode::tunnel;
    global.storeRoute(routeId, route);
    // The constructor connected this signal to our own changed(), so this provider's listeners are
    // notified as well.
    emit global.changed();
}

QCoro::Task<> UmbralServiceProvider::stopServiceRoute(qint64 routeId)
{
    const quint64 epoch = m_epoch;
    try {
        co_await RPCClient::instance().stopRoute(routeId);
    } catch (const std::exception &error) {
        logger().error(QStringLiteral("Cannot stop route %1").arg(routeId), error);
        co_return;
    }
    if (epoch == m_epoch)
        emit changed();
}

void UmbralServiceProvider::reportServicesWithoutAddress()
{
    for (const VeltraneTenantAccess &service : std::as_const(m_services)) {
        // The pair is recorded only for a service without an address. If id "a" arrives with "x"
        // twice and then with "y", it is logged for the first "x" and for "y".
        if (service.localURI.hasAddress() || !m_reportedWithoutAddress.emplace(service.id, service.localIP()).second)
            continue;
        logger().log(LogLevel::warning,
            QStringLiteral("Service %1 has no valid local address and is shown without one: \"%2\"")
                .arg(truncateString(service.id), truncateString(service.localIP())));
    }
}

void UmbralServiceProvider::clearReadyState()
{
    m_isReady = false;
    emit changed();
}

void UmbralServiceProvider::reset()
{
    // A load that began at epoch 0 finds 1 when it resumes and returns before it can refill the
    // list cleared below.
    ++m_epoch;
    m_busy.clear();
    m_isReady = false;
    m_services.clear();
}
