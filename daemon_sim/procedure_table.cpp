/*
 * Holds one handler per procedure for the dispatcher to look up by name.
 */
#include "procedure_table.h"

#include <stdexcept>
#include <string>

void ProcedureTable::add(RPCProcedureName name, Handler handler)
{
    // emplace() keeps the existing entry and reports false, so without this check a second handler
    // would be ignored silently.
    if (!m_handlers.emplace(name, std::move(handler)).second)
        throw std::logic_error("procedure registered twice: " + std::string(toString(name)));
}

const ProcedureTable::Handler *ProcedureTable::find(RPCProcedureName name) const
{
    const auto found = m_handlers.find(name);
    // The pointer leads into the map and stays valid when further procedures are added.
    return found == m_handlers.end() ? nullptr : &found->second;
}

std::vector<RPCProcedureName> ProcedureTable::procedures() const
{
    std::vector<RPCProcedureName> names;
    for (const auto &entry : m_handlers)
        names.push_back(entry.first);
    return names;
}
