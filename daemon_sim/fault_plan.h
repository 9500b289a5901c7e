#pragma once

#include "sim_failure.h"

#include "shared/rpc_common.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <optional>

// Faults injected on purpose: procedures that fail a number of times, that are answered with planned
// data instead of being run, that are never answered, and procedures answered late.
class FaultPlan {
public:
    // The next `times` requests of `procedure` fail with `failure`, once `skip` more have been answered
    // as usual; replaces any earlier plan for it.
    void failNext(RPCProcedureName procedure, int times, SimFailure failure, int skip = 0);
    // The next `times` requests of `procedure` are answered with `data` and change nothing; replaces
    // any earlier such plan for it.
    void answerNext(RPCProcedureName procedure, int times, nlohmann::ordered_json data);
    // The next `times` requests of `procedure` are read and never answered; replaces any earlier such
    // plan for it.
    void swallowNext(RPCProcedureName procedure, int times);
    // Answers to `procedure` wait `delay` before they are handled; zero removes the delay.
    void setDelay(RPCProcedureName procedure, std::chrono::milliseconds delay);

    // The failure for this request of `procedure`, if one is planned; uses it up.
    std::optional<SimFailure> takeFailure(RPCProcedureName procedure);
    // The planned answer for this request of `procedure`, if any; uses it up.
    std::optional<nlohmann::ordered_json> takeAnswer(RPCProcedureName procedure);
    // Whether this request of `procedure` goes unanswered; uses the plan up.
    bool takeSwallow(RPCProcedureName procedure);
    std::chrono::milliseconds delayOf(RPCProcedureName procedure) const;

private:
    struct PlannedFailure {
        int skip;
        int remaining;
        SimFailure failure;
    };
    struct PlannedAnswer {
        int remaining;
        nlohmann::ordered_json data;
    };
    std::map<RPCProcedureName, PlannedFailure> m_failures;
    std::map<RPCProcedureName, PlannedAnswer> m_answers;
    std::map<RPCProcedureName, int> m_swallowed;
    std::map<RPCProcedureName, std::chrono::milliseconds> m_delays;
};
