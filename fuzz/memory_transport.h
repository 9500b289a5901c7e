#pragma once

#include "runtime/rpc_desktop.h"

#include <QStringList>

#include <memory>
#include <vector>

// A transport in memory: the harness sees what is sent and feeds lines back as the daemon's.
class MemoryTransport : public RPCTransport {
public:
    QCoro::Task<> start() override { co_return; }
    QCoro::Task<> stop() override
    {
        handlers.clear();
        co_return;
    }
    void send(const QString &text) override { sent << text; }
    void onReceive(const std::shared_ptr<ReceiveHandler> &handler) override { handlers.push_back(handler); }
    void onDisconnectFromServer(DisconnectHandler handler) override { disconnect = std::move(handler); }

    void receive(const QString &line)
    {
        for (const auto &handler : std::vector(handlers))
            (*handler)(line);
    }

    QStringList sent;
    std::vector<std::shared_ptr<ReceiveHandler>> handlers;
    DisconnectHandler disconnect;
};
