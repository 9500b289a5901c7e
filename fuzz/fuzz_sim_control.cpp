// The stand-in daemon's control channel, fed one command line.
#include "sim_harness.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startHarnessApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto daemon = makeHarnessDaemon();
    // Declared after the daemon it refers to, so it is destroyed first.
    ControlChannel control(*daemon, {});
    control.execute(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    // Work queued by the command runs here, while daemon and channel still exist.
    QCoreApplication::processEvents();
    return 0;
}
