#include "app/providers/umbral_service_provider.h"

#include "app/providers/global_provider.h"
#include "app/rpc_client/rpc_client.h"
#include "i18n/locale_settings.h"
#include "runtime/log_desktop.h"
#include "shared/exceptions.h"
#include "shared/process_scope.h"
#include "shared/request_abandoned.h"

#include <QCoro/QCoroTimer>

UmbralServiceProvider::UmbralServiceProvider()
{
    QObject::connect(
        &GlobalProvider::instance(), &GlobalProvider::routeEventHandled, this, [this](ApplicationMode mode) {
            if (mode == ApplicationMode::umbralServices)
                emit changed();
        });
}

UmbralServiceProvider &UmbralServiceProvider::instance()
{
    return ProcessScope::current().object<UmbralServiceProvider>([] { return new UmbralServiceProvider; });
}

QCoro::Task<> UmbralServiceProvider::fetchData(bool showLoading)
{
    const quint64 epoch = m_epoch;
    const quint64 load = ++m_loads;
    m_isReady = !showLoading;
    emit changed();
    for (;;) {
        try {
            QList<VeltraneTenantAccess> services = co_await RPCClient::instance().getUserUmbralServices();
            if (epoch != m_epoch)
                co_return;
            m_services = std::move(services);
            reportServicesWithoutAddress();
            if (showLoading)
                m_isReady = true;
            emit changed();
            co_return;
        } catch (const RequestAbandoned &) {
            co_return;
        } catch (const VeltraneAPIException &error) {
            if (epoch != m_epoch)
                co_return;
            logger().log(LogLevel::warning,
                QStringLiteral("Veltrane API error: ") + error.message() + QStringLiteral(". Retrying in 5 seconds."));
        } catch (const std::exception &error) {
            if (epoch == m_epoch)
                logger().error(QStringLiteral("Unexpected exception: ") + QString::fromUtf8(error.what()));
            co_return;
        }
        co_await QCoro::sleepFor(m_retryDelay);
        // Retries of a load that a newer one has replaced would only pile up, one more per refresh tick.
        if (epoch != m_epoch || load != m_loads)
            co_return;
    }
}

QCoro::Task<std::optional<QString>> UmbralServiceProvider::connectOrDisconnect(VeltraneTenantAccess service)
{
    const QMap<QString, VeltraneRoute> routes = GlobalProvider::instance().routeTable().getServiceRoutes();
    const auto route = routes.constFind(service.id);
    try {
        if (route == routes.cend() || route->status == UserRouteStatus::ROUTE_INACTIVE)
            co_return co_await startServiceRoute(std::move(service));
        co_await stopServiceRoute(route->id);
    } catch (const RequestAbandoned &) {
        // The connection went meanwhile; the reboot that follows starts clean.
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> UmbralServiceProvider::startServiceRoute(VeltraneTenantAccess service)
{
    const quint64 epoch = m_epoch;
    auto &global = GlobalProvider::instance();
    try {
        co_await RPCClient::instance().saveApplicationMode(ApplicationMode::umbralServices);
    } catch (const std::exception &error) {
        logger().error(QStringLiteral("Cannot save the application mode"), error);
        co_return std::nullopt;
    }
    if (epoch != m_epoch)
        co_return std::nullopt;
    global.setApplicationMode(ApplicationMode::umbralServices);

    qint64 routeId = -1;
    try {
        routeId = (co_await RPCClient::instance().startTunnelRoute(service)).routeId;
    } catch (const VeltraneSDKException &error) {
        co_return translate(u"error.error_message", {{QStringLiteral("message"), error.message()}});
    } catch (const VeltraneAPIException &error) {
        co_return translate(u"error.error_message", {{QStringLiteral("message"), error.message()}});
    } catch (const std::exception &error) {
        logger().error(QStringLiteral("Cannot start the route of service ") + service.nickname, error);
        co_return translate(u"error.unknown_error_please_try_again");
    }
    if (epoch != m_epoch)
        co_return std::nullopt;
    // No route was started: a record under -1 would never hear from the daemon and would show the
    // service as connecting for good.
    if (routeId == -1) {
        logger().log(LogLevel::warning, QStringLiteral("The daemon started no route for service ") + service.nickname);
        co_return std::nullopt;
    }
    VeltraneRoute route;
    route.id = routeId;
    route.service = std::move(service);
    route.status = UserRouteStatus::PENDING_START;
    route.mode = VeltraneMode::tunnel;
    global.storeRoute(routeId, route);
    emit global.changed();
    emit changed();
    co_return std::nullopt;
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
    ++m_epoch;
    m_isReady = false;
    m_services.clear();
}
