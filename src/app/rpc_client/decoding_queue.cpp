#include "app/rpc_client/decoding_queue.h"

#include <utility>

DecodingQueue::DecodingQueue()
    : m_decoder(new QObject)
{
    m_thread.setObjectName(QStringLiteral("answer decoding"));
    connect(&m_thread, &QThread::finished, m_decoder, &QObject::deleteLater);
}

DecodingQueue::~DecodingQueue()
{
    if (!m_thread.isRunning()) {
        delete m_decoder;
        return;
    }
    // Work not yet begun is dropped with the decoder; deliveries posted meanwhile go with this object.
    m_thread.quit();
    m_thread.wait();
}

void DecodingQueue::decode(Work work, bool heavy)
{
    if (!heavy && m_waiting == 0) {
        work()();
        return;
    }
    // Started on first need: most connections never carry a large answer.
    if (!m_thread.isRunning()) {
        m_decoder->moveToThread(&m_thread);
        m_thread.start();
    }
    ++m_waiting;
    // Both hops are queued, and each queue keeps its order, so results come back in the order given.
    QMetaObject::invokeMethod(m_decoder, [this, work = std::move(work), drops = m_drops] {
        QMetaObject::invokeMethod(this, [this, deliver = work(), drops] {
            if (drops != m_drops)
                return;
            --m_waiting;
            deliver();
        });
    });
}

void DecodingQueue::drop()
{
    ++m_drops;
    m_waiting = 0;
}
