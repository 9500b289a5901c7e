// Every response decoder of the procedure catalogue, on any data: a record, or a decoding error.
#include "fuzz_environment.h"
#include "procedures/rpc_procedure_responses.h"
#include "shared/exceptions.h"

namespace {

constexpr int kProcedureCount = int(RPCProcedureName::do_platform_user_signup) + 1;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    prepareFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the procedure; the rest is the data line as the daemon sent it.
    const auto procedure = RPCProcedureName(data[0] % kProcedureCount);
    try {
        nlohmann::ordered_json json = parseJsonLine(textOf(data + 1, size - 1));
        const std::unique_ptr<IProcedureResponse> response = parseRPCResponse(procedure, std::move(json));
        // What was read must render back, as the logs and the state file do.
        (void)response->toJson().dump();
    } catch (const DecodingError &) {
    }
    return 0;
}
