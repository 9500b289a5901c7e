#pragma once

#include "app/rpc_client/broadcast_stream.h"
#include "runtime/rpc_desktop.h"

#include <memory>

// Turns the daemon's pushed event lines into a broadcast stream of their data; the end of the
// connection closes the stream.
class EventChannelDesktop {
public:
    static constexpr const char *kLabel = "EventChannelDesktop";

    explicit EventChannelDesktop(std::shared_ptr<RPCTransport> transport);
    EventChannelDesktop(const EventChannelDesktop &) = delete;
    EventChannelDesktop &operator=(const EventChannelDesktop &) = delete;

    // Each item is the data of one event line, decoded.
    BroadcastStream &receiveBroadcastStream() { return *m_stream; }

private:
    void _handleRawEvent(const QString &line);

    std::shared_ptr<RPCTransport> m_transport;
    std::shared_ptr<BroadcastStream> m_stream;
    std::shared_ptr<ReceiveHandler> m_handler;
};
