// The stand-in daemon's request dispatcher on any request lines from a local client: every line is
// answered or dropped, and the daemon lives on.
#include "fuzz_environment.h"
#include "request_dispatcher.h"
#include "sim_fixture.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    prepareFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    SimFixture sim;
    RequestDispatcher dispatcher(sim.daemon().procedures(), sim.daemon().faults());
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &line : input.split('\n'))
        dispatcher.handleLine(&sim.connection(), line);
    drainEventLoop();
    return 0;
}
