#pragma once

#include "sequence_system.h"

#include "app/providers/app_route.h"
#include "models/node_model.h"

#include <chrono>
#include <optional>

// What the screens do with the state objects when the user shows them, presses, ticks or types; no
// widget is made. A press that the screen would not offer does nothing.
namespace user_actions {

// How a button is pressed: once, or a second time after a pause.
struct Press {
    std::optional<std::chrono::milliseconds> again;
};

// How a hop is chosen: left automatic, or pinned to the `pick`th country or node address of its list.
enum class HopChoice { automatic, country, address };

// Shows a mode screen from the menu, as the user does, and waits for its first load; false when the
// screen cannot be shown now or its first load does not end in time.
bool show(SequenceSystem &system, AppRoute screen);
// One refresh tick of `screen`, if it is shown.
void tick(SequenceSystem &system, AppRoute screen);

void pressPersonal(SequenceSystem &system, Press press);
void chooseHop(SequenceSystem &system, NodeRole role, HopChoice choice, int pick);

// The editor saved as a new route under a fresh name.
void createPlatformRoute(SequenceSystem &system, bool startOnBoot);
// The editor opened on the `pick`th route, its name changed, and saved or cancelled.
void editPlatformRoute(SequenceSystem &system, int pick, bool save);
void deletePlatformRoute(SequenceSystem &system, int pick);
void pressPlatformRoute(SequenceSystem &system, int pick, Press press);
// Ticks the routes whose bits are set in `ticks` (the header box when none is), then presses the
// bulk button.
void pressBulk(SequenceSystem &system, unsigned ticks, Press press);

void pressService(SequenceSystem &system, int pick, Press press);

// The settings opened, a connection port chosen and its restart confirmed or cancelled, and then,
// when `thenDebugLog`, the debug log switched and its restart confirmed.
void changeSettings(SequenceSystem &system, std::optional<int> port, bool confirmPort, bool thenDebugLog);

void signOut(SequenceSystem &system);
void signIn(SequenceSystem &system);

} // namespace user_actions
