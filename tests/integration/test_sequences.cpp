#include "sequence_commands.h"

#include <rapidcheck/detail/TestListenerAdapter.h>
#include <rapidcheck/gtest.h>

#include <QtGlobal>

#include <iostream>
#include <sstream>
#include <string>

namespace {

// As many as run in well under a minute: a sequence takes about a quarter of a second, mostly waiting
// for the stand-in's routes, and under the sanitizers about half a second.
#ifdef VELTRANE_SANITIZE
constexpr int kDefaultSequences = 30;
#else
constexpr int kDefaultSequences = 150;
#endif
// The longest sequence, in commands.
constexpr int kDefaultLength = 30;

// RapidCheck's parameters from RC_PARAMS, with this test's number and length of sequences unless it
// names them; VELTRANE_SEQUENCES sets the number too.
rc::detail::TestParams sequenceParams()
{
    rc::detail::TestParams params = rc::detail::configuration().testParams;
    const std::string given = qEnvironmentVariable("RC_PARAMS").toStdString();
    if (given.find("max_success") == std::string::npos) {
        bool ok = false;
        const int count = qEnvironmentVariableIntValue("VELTRANE_SEQUENCES", &ok);
        params.maxSuccess = ok ? count : kDefaultSequences;
    }
    if (given.find("max_size") == std::string::npos)
        params.maxSize = kDefaultLength;
    return params;
}

// RapidCheck's parameters as RC_PARAMS text, for running exactly this again.
std::string paramsText(const rc::detail::TestParams &params, const rc::detail::TestMetadata &metadata,
    const std::optional<rc::detail::Reproduce> &reproduce)
{
    rc::detail::Configuration configuration;
    configuration.testParams = params;
    if (reproduce)
        configuration.reproduce.emplace(metadata.id, *reproduce);
    return rc::detail::configToMinimalString(configuration);
}

// Random sequences of presses, ticks, edits, sign-outs and daemon faults; at quiet points along the way
// and at the end, every screen agrees with the daemon. A failure shows the shortest sequence found
// that still fails, and the parameters that run it again.
TEST(Sequences, ScreensComeBackToTheDaemonsTruth)
{
    const rc::detail::TestParams params = sequenceParams();
    rc::detail::TestMetadata metadata;
    metadata.id = "Sequences/ScreensComeBackToTheDaemonsTruth";
    metadata.description = metadata.id;
    std::cout << "Sequences: RC_PARAMS=\"" << paramsText(params, metadata, std::nullopt) << "\"" << std::endl;

    // RapidCheck runs the shortest failing sequence once more for its message; one that fails only now
    // and then may pass or fail otherwise that time, so the message of its shrunk run is kept here.
    std::string lastFailure;
    rc::detail::TestListenerAdapter quiet;
    const auto result = rc::detail::checkProperty(rc::detail::toProperty([&lastFailure] {
        try {
            SequenceSystem system;
            rc::state::check(SequenceModel {}, system, sequenceCommands());
            checkAtEnd(system);
        } catch (const rc::detail::CaseResult &failure) {
            lastFailure = failure.description;
            throw;
        } catch (const std::exception &error) {
            lastFailure = std::string("Exception thrown with message:\n") + error.what();
            throw;
        }
    }),
        metadata, params, quiet, rc::detail::configuration().reproduce);

    std::ostringstream message;
    if (result.is<rc::detail::SuccessResult>())
        rc::detail::printResultMessage(result.get<rc::detail::SuccessResult>(), std::cout);
    if (result.is<rc::detail::FailureResult>()) {
        const auto &failure = result.get<rc::detail::FailureResult>();
        rc::detail::printResultMessage(failure, message);
        if (failure.description != lastFailure)
            message << "\nRun once more for this message, the shortest sequence ended otherwise than when it was"
                    << " found, failing with:\n"
                    << lastFailure;
        message << "\nRun the shortest failing sequence again with RC_PARAMS=\""
                << paramsText(params, metadata, failure.reproduce) << "\"";
        FAIL() << message.str();
    }
    if (result.is<rc::detail::GaveUpResult>()) {
        rc::detail::printResultMessage(result.get<rc::detail::GaveUpResult>(), message);
        FAIL() << message.str();
    }
}

} // namespace
