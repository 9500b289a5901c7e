#pragma once

#include "sim_daemon.h"

#include <memory>

// A stand-in daemon of the built-in scenario that listens nowhere, fresh for every input so no state
// carries from one input to the next, with one client connected through a socket pair.
class SimFixture {
public:
    SimFixture();
    ~SimFixture();
    SimFixture(const SimFixture &) = delete;
    SimFixture &operator=(const SimFixture &) = delete;

    SimDaemon &daemon() { return *m_daemon; }
    SimConnection &connection() { return *m_connection; }

private:
    std::unique_ptr<SimDaemon> m_daemon;
    SimConnection *m_connection;
    int m_peer = -1;
};
