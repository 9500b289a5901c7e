#pragma once

#include "app/providers/multiroute_selection_status.h"
#include "models/node_model.h"
#include "models/platform_route_constraint.h"
#include "models/route_model.h"

#include <QString>

#include <functional>
#include <optional>

// The listed node with an address, or a placeholder node with that address.
using NodeLookup = std::function<VeltraneNode(const QString &address)>;

// One line per hop of `constraint` (Pu1, Pu2, Master, Slave, Holo), each indented by four blanks, with
// the address that `running` (the route's record in the global table) reports for the hop.
QString nodeSummary(
    const VeltraneRouteConstraint &constraint, const std::optional<VeltraneRoute> &running, const NodeLookup &lookup);

// The protocol rules in their map text, "[{name: web, dport: [443]}]"; empty without rules.
QString destinationFilterText(const QList<VeltranePlatformProtocolConstraint> &protocols);

// The translation key of a route's connect button label for `status`.
QStringView connectLabelKey(UserRouteStatus status);

// The translation key of the bulk button's label for `offer`.
QStringView bulkLabelKey(MultirouteSelectionStatus offer);
