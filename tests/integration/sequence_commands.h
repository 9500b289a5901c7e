#pragma once

#include "sequence_system.h"

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <functional>
#include <memory>

// The commands need no model of their own: each resolves what it acts on (the nth route, the nth
// service) against the running system, so any shrunk sequence still runs.
struct SequenceModel { };

using SequenceCommand = rc::state::Command<SequenceModel, SequenceSystem>;

// Random user operations and daemon faults, with a check of the invariants at some quiet points.
std::function<rc::Gen<std::shared_ptr<const SequenceCommand>>(const SequenceModel &)> sequenceCommands();

// Waits for the next quiet point and fails the sequence when none comes or an invariant is broken.
// While requests go unanswered, only what the daemon holds is judged, as the screens then wait.
void checkAtQuietPoint(SequenceSystem &system);
// Ends a sequence: heals unanswered requests with a dropped connection, then checks everything.
void checkAtEnd(SequenceSystem &system);
