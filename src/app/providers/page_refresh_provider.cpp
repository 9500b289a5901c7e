#include "app/providers/page_refresh_provider.h"

PageRefreshProvider &PageRefreshProvider::instance()
{
    static auto *provider = new PageRefreshProvider;
    return *provider;
}

void PageRefreshProvider::reset()
{
}
