#include "app/providers/shroud_platform_provider.h"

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
