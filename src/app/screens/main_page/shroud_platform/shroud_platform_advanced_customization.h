#pragma once

#include "app/screens/main_page/umbral_access/route_constraint_customization.h"

#include <optional>

// The node choice of the platform route editor, on the editor's working choice in the platform
// routes state. The hop buttons refuse presses while the edited route is not inactive.
class ShroudPlatformAdvancedCustomization : public RouteConstraintCustomization {
    Q_OBJECT
public:
    // `routeKey` is the edited route; none while a route is being created.
    explicit ShroudPlatformAdvancedCustomization(std::optional<qint64> routeKey, QWidget *parent = nullptr);

protected:
    VeltraneNodeConstraint nodeConstraint(NodeRole role) const override;
    std::optional<QString> connectedNodeIP(NodeRole role) const override;
    void chooseNodeConstraint(NodeRole role, const VeltraneNodeConstraint &constraint) override;
    bool hopsDisabled() const override;

private:
    std::optional<qint64> m_routeKey;
};
