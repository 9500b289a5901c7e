#include "app/providers/umbral_service_provider.h"

#include "app/providers/global_provider.h"

UmbralServiceProvider::UmbralServiceProvider()
{
    connect(&GlobalProvider::instance(), &GlobalProvider::routeEventHandled, this, [this](ApplicationMode mode) {
        if (mode == ApplicationMode::umbralServices)
            emit changed();
    });
}

UmbralServiceProvider &UmbralServiceProvider::instance()
{
    static auto *provider = new UmbralServiceProvider;
    return *provider;
}

void UmbralServiceProvider::reset()
{
}
