#pragma once

#include <QObject>
#include <QThread>

#include <functional>

// Runs decoding work in the order it is given and hands each result back on the thread that owns the
// queue, in that same order. Heavy work runs on a thread of its own, so that a large answer never
// holds up the interface; light work with nothing ahead of it runs at once, without a thread hop.
// Results still on their way when the queue goes are dropped.
class DecodingQueue : public QObject {
public:
    // The result's delivery, run on the owner's thread.
    using Delivery = std::function<void()>;
    // Runs on either thread, so it may touch nothing that the owner's thread uses meanwhile.
    using Work = std::function<Delivery()>;

    DecodingQueue();
    // Waits for the work running on the decoding thread, whose result is then dropped.
    ~DecodingQueue() override;
    DecodingQueue(const DecodingQueue &) = delete;
    DecodingQueue &operator=(const DecodingQueue &) = delete;

    void decode(Work work, bool heavy);
    // The results of the work given so far are never delivered.
    void drop();
    // Work given and not yet delivered.
    qsizetype waiting() const { return m_waiting; }

private:
    QThread m_thread;
    // Lives on m_thread once it has started.
    QObject *m_decoder;
    qsizetype m_waiting = 0;
    // Counts drops; a result of work given before the latest one is not delivered.
    quint64 m_drops = 0;
};
