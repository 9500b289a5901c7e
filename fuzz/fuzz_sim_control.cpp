// The stand-in daemon's control channel on any command lines: each is answered, and the daemon lives on.
#include "control_channel.h"
#include "fuzz_environment.h"
#include "sim_fixture.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    prepareFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    SimFixture sim;
    ControlChannel control(sim.daemon(), QStringLiteral("/dev/null/fuzz-control.sock"));
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &line : input.split('\n'))
        (void)control.execute(line);
    drainEventLoop();
    return 0;
}
