// The stand-in daemon's request dispatcher, fed one request line as any local user could send it.
#include "sim_harness.h"

#include <QLocalSocket>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startHarnessApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto daemon = makeHarnessDaemon();
    RequestDispatcher dispatcher(daemon->procedures(), daemon->faults());
    SimConnection connection(new QLocalSocket, 1);
    dispatcher.handleLine(&connection, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    QCoreApplication::processEvents();
    return 0;
}
