/*
 * Builds a daemon and gives it one end of a socket pair as a client connection, holding the other
 * end open until the fixture is destroyed.
 */
#include "sim_fixture.h"

#include "fuzz_environment.h"
#include "scenario.h"
#include "sim_connection.h"

#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

const Scenario &scenario()
{
    // Reading the scenario costs more than most inputs; it never changes.
    static const Scenario builtIn = Scenario::builtIn();
    return builtIn;
}

} // namespace

SimFixture::SimFixture()
    : m_daemon(std::make_unique<SimDaemon>(SimOptions {QStringLiteral("/dev/null/fuzz.sock"), {}, {}, {}}, scenario()))
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("no socket pair");
    m_peer = ends[1];
    auto *socket = new QLocalSocket;
    socket->setSocketDescriptor(ends[0]);
    m_connection = new SimConnection(socket, 1, m_daemon.get());
}

SimFixture::~SimFixture()
{
    // The daemon goes before the peer end closes, and the drain then runs deletions deferred
    // during that teardown.
    m_daemon.reset();
    ::close(m_peer);
    drainEventLoop();
}
