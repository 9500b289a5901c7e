#include "app/providers/umbral_access_provider.h"

#include "app/providers/global_provider.h"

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

void UmbralAccessProvider::clearReadyState()
{
}

void UmbralAccessProvider::reset()
{
}
