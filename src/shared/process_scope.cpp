#include "shared/process_scope.h"

#include <QtGlobal>

#include <utility>

namespace {

ProcessScope *innermost = nullptr;

} // namespace

ProcessScope::ProcessScope()
    : m_outer(innermost)
{
    innermost = this;
}

ProcessScope::~ProcessScope()
{
    // Closing or destroying may still reach for other objects of this scope, even make one, so each
    // step takes the newest entry left until none is.
    while (!m_closers.empty()) {
        const std::function<void()> close = std::move(m_closers.back());
        m_closers.pop_back();
        close();
    }
    while (!m_owned.empty()) {
        const Owned owned = m_owned.back();
        m_owned.pop_back();
        owned.destroy(owned.object);
    }
    innermost = m_outer;
}

ProcessScope &ProcessScope::current()
{
    if (!innermost)
        qFatal("A process-wide object was asked for outside every ProcessScope");
    return *innermost;
}

void ProcessScope::atClose(std::function<void()> close)
{
    m_closers.push_back(std::move(close));
}
