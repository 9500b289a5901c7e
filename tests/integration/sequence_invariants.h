#pragma once

#include "daemon_truth.h"
#include "sequence_system.h"

#include <string>
#include <vector>

// Which rules are judged: all, or only those about what the daemon holds.
enum class Judged { all, daemonOnly };

// What must hold at every quiet point, whatever the user pressed and whatever the daemon did: each
// broken rule as one line that says what the client shows and what the daemon holds.
std::vector<std::string> brokenInvariants(const DaemonTruth &truth, const UserLedger &ledger, Judged judged);
