#pragma once

#include "sim_failure.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>

// Faults injected on purpose: procedures that fail a number of times, and procedures answered late.
class FaultPlan {
public:
    // The next `times` requests of `procedure` fail with `failure`, replacing any earlier plan for it.
    void failNext(const std::string &procedure, int times, SimFailure failure);
    // Answers to `procedure` wait `delay` before they are handled; zero removes the delay.
    void setDelay(const std::string &procedure, std::chrono::milliseconds delay);

    // The failure for this request of `procedure`, if one is planned; uses it up.
    std::optional<SimFailure> takeFailure(const std::string &procedure);
    std::chrono::milliseconds delayOf(const std::string &procedure) const;

private:
    struct PlannedFailure {
        int remaining;
        SimFailure failure;
    };
    std::map<std::string, PlannedFailure> m_failures;
    std::map<std::string, std::chrono::milliseconds> m_delays;
};
