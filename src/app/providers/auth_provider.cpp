#include "app/providers/auth_provider.h"

AuthProvider &AuthProvider::instance()
{
    static auto *provider = new AuthProvider;
    return *provider;
}

void AuthProvider::setStatus()
{
    m_status = AuthStatus::loggedOut;
    emit changed();
}

void AuthProvider::reset()
{
    m_status = AuthStatus::notReady;
}
