#include "app/providers/shroud_platform_provider.h"

ShroudPlatformProvider &ShroudPlatformProvider::instance()
{
    static auto *provider = new ShroudPlatformProvider;
    return *provider;
}

void ShroudPlatformProvider::reset() {}
