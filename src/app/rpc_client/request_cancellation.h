#pragma once

#include <functional>
#include <utility>

// Lets whoever started a request give it up while it waits for its response: the request then ends
// at once with RequestAbandoned, as when the connection goes, and a response that comes later finds
// nobody waiting. One token serves one request at a time.
class RequestCancellation {
public:
    RequestCancellation() = default;
    RequestCancellation(const RequestCancellation &) = delete;
    RequestCancellation &operator=(const RequestCancellation &) = delete;

    // Ends the request waiting under this token; does nothing when none waits.
    void abandon()
    {
        // The request unwinds from inside this call and unhooks itself meanwhile.
        if (const std::function<void()> end = std::exchange(m_endWaiting, {}))
            end();
    }

private:
    friend class MethodChannelDesktop;

    std::function<void()> m_endWaiting;
};
