/*
 * Keeps the planned faults per procedure in four independent maps, so one procedure can have a
 * plan of each kind at once. The setters replace a plan and the take functions count it down per
 * request, erasing it when used up. Stored counts therefore stay above zero, and a delay lasts
 * until it is changed.
 */
#include "fault_plan.h"

void FaultPlan::failNext(RPCProcedureName procedure, int times, SimFailure failure, int skip)
{
    // emplace() would leave an existing entry as it is, so the old plan has to go first. A count
    // of zero or less thus cancels the plan.
    m_failures.erase(procedure);
    if (times > 0)
        m_failures.emplace(procedure, PlannedFailure {skip, times, std::move(failure)});
}

void FaultPlan::answerNext(RPCProcedureName procedure, int times, nlohmann::ordered_json data)
{
    m_answers.erase(procedure);
    if (times > 0)
        m_answers.emplace(procedure, PlannedAnswer {times, std::move(data)});
}

void FaultPlan::swallowNext(RPCProcedureName procedure, int times)
{
    m_swallowed.erase(procedure);
    if (times > 0)
        m_swallowed.emplace(procedure, times);
}

void FaultPlan::setDelay(RPCProcedureName procedure, std::chrono::milliseconds delay)
{
    if (delay.count() > 0)
        m_delays[procedure] = delay;
    else
        m_delays.erase(procedure);
}

std::optional<SimFailure> FaultPlan::takeFailure(RPCProcedureName procedure)
{
    const auto found = m_failures.find(procedure);
    if (found == m_failures.end())
        return std::nullopt;
    // With skip 1 and times 2, the first request passes, the second and third fail, and the fourth
    // passes again.
    if (found->second.skip > 0) {
        --found->second.skip;
        return std::nullopt;
    }
    // Copied before the erase below, which destroys the stored failure.
    SimFailure failure = found->second.failure;
    if (--found->second.remaining == 0)
        m_failures.erase(found);
    return failure;
}

std::optional<nlohmann::ordered_json> FaultPlan::takeAnswer(RPCProcedureName procedure)
{
    const auto found = m_answers.find(procedure);
    if (found == m_answers.end())
        return std::nullopt;
    nlohmann::ordered_json data = found->second.data;
    if (--found->second.remaining == 0)
        m_answers.erase(found);
    return data;
}

bool FaultPlan::takeSwallow(RPCProcedureName procedure)
{
    const auto found = m_swallowed.find(procedure);
    if (found == m_swallowed.end())
        return false;
    if (--found->second == 0)
        m_swallowed.erase(found);
    return true;
}

std::chrono::milliseconds FaultPlan::delayOf(RPCProcedureName procedure) const
{
    const auto found = m_delays.find(procedure);
    return found == m_delays.end() ? std::chrono::milliseconds(0) : found->second;
}
