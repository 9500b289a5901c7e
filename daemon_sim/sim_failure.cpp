/*
 * Builds the exceptions that carry a failure to the client, pairing an error class with JSON data
 * in the shape used for that class.
 */
#include "sim_failure.h"

// The base class is initialised first, so `data` is dumped into the what() text before it is moved
// into the member.
SimFailure::SimFailure(RPCErrorClass errorClass, nlohmann::ordered_json data)
    : std::runtime_error(std::string(toString(errorClass)) + " failure: " + data.dump())
    , m_errorClass(errorClass)
    , m_data(std::move(data))
{
}

SimFailure SimFailure::platform(VeltraneAPIError code, const QString &message)
{
    return SimFailure(RPCErrorClass::platform, VeltraneAPIException(code, message).toJson());
}

SimFailure SimFailure::sdk(VeltraneSDKError code, const std::string &message)
{
    return SimFailure(RPCErrorClass::sdk, {{"code", static_cast<int>(code)}, {"message", message}});
}

SimFailure SimFailure::generic(const std::string &error)
{
    return SimFailure(RPCErrorClass::generic, {{"error", error}, {"stack", "rarezudov-sim: " + error}});
}
