#include "app/providers/umbral_service_provider.h"

UmbralServiceProvider &UmbralServiceProvider::instance()
{
    static auto *provider = new UmbralServiceProvider;
    return *provider;
}

void UmbralServiceProvider::reset()
{
}
