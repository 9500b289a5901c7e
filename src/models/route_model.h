#pragma once

#include "models/node_model.h"
#include "models/tenant_access_model.h"
#include "shared/common.h"
#include "shared/utils.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

// The kind of a route: through the five hops of a route constraint, or to one tenant service.
enum class VeltraneMode { privacy, tunnel };

std::string_view toString(VeltraneMode mode);
template <> std::optional<VeltraneMode> fromString<VeltraneMode>(std::string_view name);

// One route as the daemon reports it.
struct VeltraneRoute {
    VeltraneRoute() = default;
    // Throws RecordDecodingError for a missing or mistyped "id", a "status" that names no member, a
    // node address that is not text or a broken service. An unknown "mode" reads as privacy.
    explicit VeltraneRoute(const nlohmann::ordered_json &json);

    // Keys "id", "pu1", "pu2", "ps1", "ps2", "pr", "status", "service", "mode", in that order.
    nlohmann::ordered_json toJson() const;
    QString toString() const;

    // The address of the node the daemon chose for `role`.
    std::optional<QString> &address(NodeRole role);
    const std::optional<QString> &address(NodeRole role) const;

    bool operator==(const VeltraneRoute &) const = default;

    qint64 id = -1;
    UserRouteStatus status = UserRouteStatus::PENDING_START;
    std::optional<VeltraneTenantAccess> service;
    std::optional<QString> pu1;
    std::optional<QString> pu2;
    // The Master's address.
    std::optional<QString> ps1;
    // The Slave's address.
    std::optional<QString> ps2;
    // The Zurazavu's address.
    std::optional<QString> pr;
    VeltraneMode mode = VeltraneMode::privacy;
};
