#pragma once

#include "shared/rpc_common.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <vector>

// The daemon's procedures. A handler takes the request's data and returns the response data, or
// throws SimFailure.
class ProcedureTable {
public:
    using Handler = std::function<nlohmann::ordered_json(const nlohmann::ordered_json &data)>;

    void add(RPCProcedureName name, Handler handler);
    // The handler of `name`, or null.
    const Handler *find(RPCProcedureName name) const;
    std::vector<RPCProcedureName> procedures() const;

private:
    std::map<RPCProcedureName, Handler> m_handlers;
};
