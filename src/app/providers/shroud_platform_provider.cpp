#include "app/providers/shroud_platform_provider.h"

#include "app/providers/global_provider.h"
#include "app/rpc_client/detached_task.h"

ShroudPlatformProvider::ShroudPlatformProvider()
{
    connect(&GlobalProvider::instance(), &GlobalProvider::routeEventHandled, this,
        [this](ApplicationMode mode, const std::optional<VeltraneRoute> &route) {
            if (mode == ApplicationMode::shroudPlatform && route)
                startDetached(onStatusChanged(*route));
        });
}

ShroudPlatformProvider &ShroudPlatformProvider::instance()
{
    static auto *provider = new ShroudPlatformProvider;
    return *provider;
}

QCoro::Task<> ShroudPlatformProvider::onStatusChanged(VeltraneRoute)
{
    emit changed();
    co_return;
}

void ShroudPlatformProvider::reset()
{
}
