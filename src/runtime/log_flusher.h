#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Writes held log lines from a thread of its own, a short while after the first of them is held, so
// the lines logged meanwhile leave with it and the thread that logs them never waits for a write.
// It sleeps while nothing is held.
class LogFlusher {
public:
    LogFlusher(std::function<void()> flush, std::chrono::milliseconds delay);
    // Stops the thread; what is still held is the owner's to write.
    ~LogFlusher();
    LogFlusher(const LogFlusher &) = delete;
    LogFlusher &operator=(const LogFlusher &) = delete;

    // Lines are held now: they are written within the delay.
    void wake();

private:
    void run();

    std::function<void()> m_flush;
    std::chrono::milliseconds m_delay;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_woken = false;
    bool m_stopping = false;
    std::thread m_thread;
};
