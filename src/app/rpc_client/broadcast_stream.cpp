/*
 * Delivers items and the end of the stream through queued calls on this object, so calls still
 * pending when it is destroyed are discarded.
 */
#include "app/rpc_client/broadcast_stream.h"

#include <utility>

void BroadcastStream::listen(DataHandler onData, DoneHandler onDone)
{
    m_listeners.push_back({std::move(onData), std::move(onDone)});
}

void BroadcastStream::add(nlohmann::ordered_json item)
{
    if (m_closed)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, item = std::move(item)] {
            // Iterates over a copy, so a handler may call listen() without invalidating the loop.
            const auto listeners = m_listeners;
            for (const auto &listener : listeners)
                listener.onData(item);
        },
        Qt::QueuedConnection);
}

void BroadcastStream::close()
{
    if (m_closed)
        return;
    // Set at once, while items queued earlier still arrive before onDone.
    m_closed = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            const auto listeners = m_listeners;
            for (const auto &listener : listeners)
                listener.onDone();
        },
        Qt::QueuedConnection);
}
