#pragma once

#include "models/node_model.h"
#include "models/route_constraint_model.h"

#include <QCoro/QCoroTask>
#include <QObject>

// The state of the personal route.
class UmbralAccessProvider : public QObject {
    Q_OBJECT
public:
    static UmbralAccessProvider &instance();

    // Loads the node lists.
    QCoro::Task<> fetchData();
    // The working copy of the user's node choice.
    const VeltraneRouteConstraint &routeConstraint() const { return m_routeConstraint; }
    void setRouteConstraint(VeltraneRouteConstraint constraint) { m_routeConstraint = std::move(constraint); }
    // Forgets the node choice kept in the preferences.
    void clearVeltranePrefForRoutes();
    // The listed node with `address`, or a placeholder node with that address.
    VeltraneNode getNodeByIP(const QString &address) const;

    // Forgets that the personal route screen has loaded, so that showing it again loads afresh.
    void clearReadyState();
    // Restores the initial state without notifying.
    void reset();

signals:
    void changed();

private:
    UmbralAccessProvider();

    VeltraneRouteConstraint m_routeConstraint;
};
