#pragma once

#include "sim_failure.h"

#include "shared/rpc_common.h"

#include <chrono>
#include <map>
#include <optional>

// Faults injected on purpose: procedures that fail a number of times, and procedures answered late.
class FaultPlan {
public:
    // The next `times` requests of `procedure` fail with `failure`, once `skip` more have been answered
    // as usual; replaces any earlier plan for it.
    void failNext(RPCProcedureName procedure, int times, SimFailure failure, int skip = 0);
    // Answers to `procedure` wait `delay` before they are handled; zero removes the delay.
    void setDelay(RPCProcedureName procedure, std::chrono::milliseconds delay);

    // The failure for this request of `procedure`, if one is planned; uses it up.
    std::optional<SimFailure> takeFailure(RPCProcedureName procedure);
    std::chrono::milliseconds delayOf(RPCProcedureName procedure) const;

private:
    struct PlannedFailure {
        int skip;
        int remaining;
        SimFailure failure;
    };
    std::map<RPCProcedureName, PlannedFailure> m_failures;
    std::map<RPCProcedureName, std::chrono::milliseconds> m_delays;
};
