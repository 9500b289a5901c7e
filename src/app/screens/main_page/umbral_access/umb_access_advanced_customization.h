#pragma once

#include "app/screens/main_page/umbral_access/route_constraint_customization.h"

class VTButton;

// The node choice of the personal route, on the personal route state: every choice is stored at
// once, and the hop buttons refuse presses while the route is not inactive, unless the privacy route
// was started by the platform routes. Ends with the link that closes the panel.
class UmbAccessAdvancedCustomization : public RouteConstraintCustomization {
    Q_OBJECT
public:
    explicit UmbAccessAdvancedCustomization(QWidget *parent = nullptr);

    VTButton *hideLink() const { return m_hideLink; }
    void refresh() override;

protected:
    VeltraneNodeConstraint nodeConstraint(NodeRole role) const override;
    std::optional<QString> connectedNodeIP(NodeRole role) const override;
    void chooseNodeConstraint(NodeRole role, const VeltraneNodeConstraint &constraint) override;
    bool hopsDisabled() const override;

private:
    VTButton *m_hideLink;
};
