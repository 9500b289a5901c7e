#include "runtime/log_output.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// Writes `size` bytes from `data`, through short writes and interruptions, counting them into
// `written` as they go. Safe in a signal handler.
bool writeAll(int descriptor, const char *data, std::size_t size, std::atomic<std::size_t> *written) noexcept
{
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(descriptor, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += std::size_t(n);
        if (written)
            written->fetch_add(std::size_t(n), std::memory_order_release);
    }
    return true;
}

} // namespace

LogOutput::LogOutput()
    : m_buffer(std::make_unique<char[]>(kCapacity))
{
}

bool LogOutput::append(QByteArrayView bytes)
{
    const auto size = std::size_t(bytes.size());
    const std::size_t held = m_held.load(std::memory_order_relaxed);
    if (held + size <= kCapacity) {
        std::memcpy(m_buffer.get() + held, bytes.data(), size);
        // Published after the copy: a signal handler never writes bytes not yet there.
        m_held.store(held + size, std::memory_order_release);
        return true;
    }
    const bool flushed = flush();
    const int descriptor = m_descriptor.load(std::memory_order_acquire);
    const bool kept
        = size <= kCapacity ? append(bytes) : descriptor < 0 || writeAll(descriptor, bytes.data(), size, nullptr);
    return flushed && kept;
}

bool LogOutput::flush()
{
    const std::size_t held = m_held.load(std::memory_order_relaxed);
    if (held == 0)
        return true;
    const int descriptor = m_descriptor.load(std::memory_order_acquire);
    const bool written = descriptor < 0 || writeAll(descriptor, m_buffer.get(), held, &m_written);
    const int error = errno;
    // Emptied before the count of what is written is reset, so that a handler in between finds nothing to write.
    m_held.store(0, std::memory_order_release);
    m_written.store(0, std::memory_order_release);
    errno = error;
    return written;
}

void LogOutput::flushFromSignalHandler() noexcept
{
    const int descriptor = m_descriptor.load(std::memory_order_acquire);
    const std::size_t held = m_held.load(std::memory_order_acquire);
    const std::size_t written = m_written.load(std::memory_order_acquire);
    if (descriptor < 0 || written >= held)
        return;
    writeAll(descriptor, m_buffer.get() + written, held - written, &m_written);
}
