#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

// A procedure's failure as the daemon reports it: the error class of the response and its error data.
// Handlers throw it; the dispatcher turns it into the response line.
class SimFailure : public std::runtime_error {
public:
    SimFailure(std::string errorClass, nlohmann::ordered_json data);

    // A failure reported by the operator's platform, with one of its error code names.
    static SimFailure platform(const std::string &code, const std::string &message = {});
    // A failure of the daemon's engine, with its integer error code.
    static SimFailure sdk(int code, const std::string &message);
    // Any other failure inside the daemon.
    static SimFailure generic(const std::string &error);
    // Whether `name` is one of the error classes a response may carry.
    static bool isErrorClass(const std::string &name);

    const std::string &errorClass() const { return m_errorClass; }
    const nlohmann::ordered_json &data() const { return m_data; }

private:
    std::string m_errorClass;
    nlohmann::ordered_json m_data;
};
