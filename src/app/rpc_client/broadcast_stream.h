#pragma once

#include <QObject>

#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

// A stream of JSON values with any number of listeners. Items and the end of the stream reach the
// listeners from the event loop, after the code that added them has returned, in the order added.
// A listener gets what is delivered after it started listening.
class BroadcastStream : public QObject {
public:
    using DataHandler = std::function<void(const nlohmann::ordered_json &item)>;
    using DoneHandler = std::function<void()>;

    void listen(DataHandler onData, DoneHandler onDone);
    void add(nlohmann::ordered_json item);
    // Tells every listener that the stream is done. Closing again, or adding after, does nothing.
    void close();
    bool isClosed() const { return m_closed; }

private:
    struct Listener {
        DataHandler onData;
        DoneHandler onDone;
    };

    std::vector<Listener> m_listeners;
    bool m_closed = false;
};
