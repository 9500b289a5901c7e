#pragma once

#include "models/route_model.h"

#include <QCoro/QCoroTask>
#include <QObject>

// The state of the platform routes.
class ShroudPlatformProvider : public QObject {
    Q_OBJECT
public:
    static ShroudPlatformProvider &instance();

    // Takes in the daemon's new report of one platform route.
    QCoro::Task<> onStatusChanged(VeltraneRoute route);
    // Restores the initial state without notifying.
    void reset();

signals:
    void changed();

private:
    ShroudPlatformProvider();
};
