#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

// An event with any number of subscribers, called in subscription order on each broadcast.
template <typename Args> class MulticastEvent {
public:
    using Handler = std::function<void(const Args &)>;

    void subscribe(Handler handler) { m_handlers.push_back(std::move(handler)); }
    void unsubscribeAll() { m_handlers.clear(); }
    qsizetype subscriberCount() const { return qsizetype(m_handlers.size()); }

    void broadcast(const Args &args) const
    {
        // A subscriber may change the subscriptions; this broadcast still reaches the ones it started with.
        const auto handlers = m_handlers;
        for (const auto &handler : handlers)
            handler(args);
    }

private:
    std::vector<Handler> m_handlers;
};
