// Every response decoder of the procedure catalogue: the first byte chooses the procedure, the rest is
// a response line as the daemon could send it. Decoding may fail only with the protocol's own errors.
#include "procedures/rpc_procedure_responses.h"
#include "shared/exceptions.h"
#include "shared/rpc_common.h"

#include <cstdint>
#include <string_view>

namespace {

constexpr int kProcedureCount = int(RPCProcedureName::do_platform_user_signup) + 1;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto procedure = RPCProcedureName(data[0] % kProcedureCount);
    const std::string_view line(reinterpret_cast<const char *>(data + 1), size - 1);
    try {
        const RPCResponseWrapper envelope = RPCResponseWrapper::deserialize(line);
        if (envelope.data) {
            const auto response = parseRPCResponse(procedure, *envelope.data);
            (void)response->toJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        }
    } catch (const VeltraneError &) {
    }
    return 0;
}
