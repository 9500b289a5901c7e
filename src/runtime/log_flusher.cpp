/*
 * A worker thread sleeps until wake, lets the delay pass, then calls the flush callback;
 * destruction cuts the delay short and joins without a last flush.
 */
#include "runtime/log_flusher.h"

#include <utility>

LogFlusher::LogFlusher(std::function<void()> flush, std::chrono::milliseconds delay)
    : m_flush(std::move(flush))
    , m_delay(delay)
    , m_thread([this] { run(); })
{
}

LogFlusher::~LogFlusher()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_condition.notify_one();
    m_thread.join();
}

void LogFlusher::wake()
{
    {
        const std::lock_guard lock(m_mutex);
        if (std::exchange(m_woken, true))
            return;
    }
    m_condition.notify_one();
}

void LogFlusher::run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_condition.wait(lock, [this] { return m_woken || m_stopping; });
        // The lines logged meanwhile join the first one's write.
        m_condition.wait_for(lock, m_delay, [this] { return m_stopping; });
        if (m_stopping)
            return;
        // Cleared before the flush, so a wake during the write starts another round.
        m_woken = false;
        // Logger::log calls wake with its own mutex held, and the flush takes that mutex, so
        // keeping this lock could deadlock.
        lock.unlock();
        m_flush();
        lock.lock();
    }
}
