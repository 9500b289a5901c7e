#include "sim_failure.h"

SimFailure::SimFailure(std::string errorClass, nlohmann::ordered_json data)
    : std::runtime_error(errorClass + " failure: " + data.dump())
    , m_errorClass(std::move(errorClass))
    , m_data(std::move(data))
{
}

SimFailure SimFailure::platform(const std::string &code, const std::string &message)
{
    return SimFailure("platform", {{"platform_code", code}, {"message", message}});
}

SimFailure SimFailure::sdk(int code, const std::string &message)
{
    return SimFailure("sdk", {{"code", code}, {"message", message}});
}

SimFailure SimFailure::generic(const std::string &error)
{
    return SimFailure("generic", {{"error", error}, {"stack", "rarezudov-sim: " + error}});
}

bool SimFailure::isErrorClass(const std::string &name)
{
    return name == "platform" || name == "sdk" || name == "generic";
}
