#include "procedure_table.h"

#include <stdexcept>

void ProcedureTable::add(const std::string &name, Handler handler)
{
    if (!m_handlers.emplace(name, std::move(handler)).second)
        throw std::logic_error("procedure registered twice: " + name);
}

const ProcedureTable::Handler *ProcedureTable::find(const std::string &name) const
{
    const auto found = m_handlers.find(name);
    return found == m_handlers.end() ? nullptr : &found->second;
}

std::vector<std::string> ProcedureTable::names() const
{
    std::vector<std::string> names;
    for (const auto &entry : m_handlers)
        names.push_back(entry.first);
    return names;
}
