#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// What every harness needs before its first input: an application object for the event loop, and a
// logger that writes nowhere, since a run of millions of inputs would fill the console and the disk.
void prepareFuzzEnvironment();

// Runs what the event loop has queued, deferred deletions included, so one input's leftovers never
// reach the next.
void drainEventLoop();

inline std::string_view textOf(const std::uint8_t *data, std::size_t size)
{
    return {reinterpret_cast<const char *>(data), size};
}
