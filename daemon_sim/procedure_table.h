#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

// The daemon's procedures by wire name. A handler takes the request's data and returns the response
// data, or throws SimFailure.
class ProcedureTable {
public:
    using Handler = std::function<nlohmann::ordered_json(const nlohmann::ordered_json &data)>;

    void add(const std::string &name, Handler handler);
    // The handler of `name`, or null.
    const Handler *find(const std::string &name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, Handler> m_handlers;
};
