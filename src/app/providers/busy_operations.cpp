/*
 * Keeps the busy keys in a shared State that claims point to only weakly, so a claim outliving its
 * BusyOperations finds nothing to free. claim() inserts a key and the claim's destructor removes
 * it, each calling notify afterwards.
 */
#include "app/providers/busy_operations.h"

#include <utility>

struct BusyOperations::Claim::State {
    std::function<void()> notify;
    QSet<QString> keys;
    quint64 generation = 0;
};

BusyOperations::Claim::Claim(std::weak_ptr<State> state, QString key, quint64 generation)
    : m_state(std::move(state))
    , m_key(std::move(key))
    , m_generation(generation)
{
}

// Emptying the source's pointer makes its destructor do nothing, so the key is freed only once.
BusyOperations::Claim::Claim(Claim &&other) noexcept
    : m_state(std::exchange(other.m_state, {}))
    , m_key(std::move(other.m_key))
    , m_generation(other.m_generation)
{
}

BusyOperations::Claim::~Claim()
{
    const std::shared_ptr<State> state = m_state.lock();
    // A claim made at generation 0 does nothing after clear() has moved it to 1, even if its key
    // has been claimed again.
    if (!state || state->generation != m_generation || !state->keys.remove(m_key))
        return;
    if (state->notify)
        state->notify();
}

BusyOperations::BusyOperations(std::function<void()> notify)
    : m_state(std::make_shared<Claim::State>())
{
    m_state->notify = std::move(notify);
}

bool BusyOperations::isBusy(const QString &key) const
{
    return m_state->keys.contains(key);
}

bool BusyOperations::isAnyBusy() const
{
    return !m_state->keys.isEmpty();
}

std::optional<BusyOperations::Claim> BusyOperations::claim(const QString &key)
{
    if (m_state->keys.contains(key))
        return std::nullopt;
    m_state->keys.insert(key);
    if (m_state->notify)
        m_state->notify();
    return Claim(m_state, key, m_state->generation);
}

void BusyOperations::clear()
{
    ++m_state->generation;
    m_state->keys.clear();
}
