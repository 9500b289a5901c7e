#include "app/providers/umbral_access_provider.h"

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
