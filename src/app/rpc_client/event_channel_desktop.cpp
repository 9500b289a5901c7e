#include "app/rpc_client/event_channel_desktop.h"

#include "runtime/log_desktop.h"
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
    // Most lines are responses, some of them large: those are passed over at their type, and left
    // to the method channel.
    if (RPCResponseWrapper::peekType(bytes) != RPCContentType::event)
        return;
    try {
        RPCResponseWrapper envelope = RPCResponseWrapper::deserialize(bytes);
        // Decoded here once; the listeners take the data as it is.
        if (envelope.type == RPCContentType::event)
            m_stream->add(envelope.data ? std::move(*envelope.data) : nullptr);
    } catch (const DecodingError &error) {
        logger().error(QStringLiteral("EventChannelDesktop: dropped a line"), LogError(error));
    }
}
