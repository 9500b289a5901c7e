#include "app/providers/umbral_access_provider.h"

#include "app/providers/global_provider.h"
#include "app/providers/veltrane_preferences.h"

UmbralAccessProvider::UmbralAccessProvider()
{
    connect(&GlobalProvider::instance(), &GlobalProvider::routeEventHandled, this, [this](ApplicationMode mode) {
        if (mode == ApplicationMode::umbralAccess)
            emit changed();
    });
}

UmbralAccessProvider &UmbralAccessProvider::instance()
{
    static auto *provider = new UmbralAccessProvider;
    return *provider;
}

QCoro::Task<> UmbralAccessProvider::fetchData()
{
    co_return;
}

void UmbralAccessProvider::clearVeltranePrefForRoutes()
{
    VeltranePreferences::removeRouteConstraint();
}

VeltraneNode UmbralAccessProvider::getNodeByIP(const QString &address) const
{
    VeltraneNode node = VeltraneNode::emptyNode();
    node.address = address;
    return node;
}

void UmbralAccessProvider::clearReadyState()
{
}

void UmbralAccessProvider::reset()
{
    m_routeConstraint = VeltraneRouteConstraint();
}
