#pragma once

#include <QByteArrayView>

#include <atomic>
#include <cstddef>
#include <memory>

// Log lines bound for one file descriptor, held until flushed, so that many lines leave in one write.
// What is held can still be written from a signal handler, so a crash loses none of it.
class LogOutput {
public:
    // Enough for the lines of a busy moment; a line longer than this is written at once.
    static constexpr std::size_t kCapacity = 64 * 1024;

    LogOutput();
    LogOutput(const LogOutput &) = delete;
    LogOutput &operator=(const LogOutput &) = delete;

    // Where the bytes go; -1 drops them. Only while nothing is held.
    void setDescriptor(int descriptor) { m_descriptor.store(descriptor, std::memory_order_release); }

    // Holds `bytes`, writing out first what is held when they would not fit. False, with errno set,
    // when a write failed.
    bool append(QByteArrayView bytes);
    // Writes out what is held. False, with errno set, when a write failed; the bytes are dropped.
    bool flush();
    bool isEmpty() const { return m_held.load(std::memory_order_relaxed) == 0; }

    // Writes out what is held with nothing but write(2): no lock, no allocation. For a signal
    // handler, while the process ends.
    void flushFromSignalHandler() noexcept;

private:
    std::unique_ptr<char[]> m_buffer;
    std::atomic<int> m_descriptor {-1};
    // Bytes held, and how many of them are already written: a handler that interrupts a flush
    // writes only the rest.
    std::atomic<std::size_t> m_held {0};
    std::atomic<std::size_t> m_written {0};
};
