#include "app/rpc_client/event_channel_desktop.h"

#include "shared/exceptions.h"
#include "shared/rpc_common.h"

EventChannelDesktop::EventChannelDesktop(std::shared_ptr<RPCTransport> transport)
    : m_transport(std::move(transport))
    , m_stream(std::make_shared<BroadcastStream>())
    , m_handler(std::make_shared<ReceiveHandler>([this](const QString &line) { _handleRawEvent(line); }))
{
    m_transport->onReceive(m_handler);
    // The transport may outlive this channel, so it holds the stream only weakly.
    m_transport->onDisconnectFromServer([stream = std::weak_ptr(m_stream)] {
        if (const auto open = stream.lock())
            open->close();
    });
}

void EventChannelDesktop::_handleRawEvent(const QString &line)
{
    const std::string bytes = line.toStdString();
    // Most lines are responses, some of them large: those are passed over at their type.
    if (RPCResponseWrapper::peekType(bytes) != RPCContentType::event)
        return;
    try {
        const auto envelope = RPCResponseWrapper::deserialize(bytes);
        if (envelope.type == RPCContentType::event)
            m_stream->add(QString::fromStdString(envelope.data.value_or(nullptr).dump()));
    } catch (const DecodingError &) {
        // Not an envelope: dropped, as every line that is not ours.
    }
}
