#pragma once

#include "shared/exceptions.h"
#include "shared/rpc_common.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

// A procedure's failure as the daemon reports it: the error class of the response and its error data.
// Handlers throw it; the dispatcher turns it into the response line.
class SimFailure : public std::runtime_error {
public:
    SimFailure(RPCErrorClass errorClass, nlohmann::ordered_json data);

    // A failure reported by the operator's platform.
    static SimFailure platform(VeltraneAPIError code, const QString &message);
    // A failure of the daemon's engine; its code travels as the integer.
    static SimFailure sdk(VeltraneSDKError code, const std::string &message);
    // Any other failure inside the daemon.
    static SimFailure generic(const std::string &error);

    RPCErrorClass errorClass() const { return m_errorClass; }
    const nlohmann::ordered_json &data() const { return m_data; }

private:
    RPCErrorClass m_errorClass;
    nlohmann::ordered_json m_data;
};
