#pragma once

#include "hosted_daemon.h"

#include "models/platform_route_constraint.h"
#include "models/route_model.h"
#include "models/sdk_config_model.h"

#include <QMap>

#include <optional>
#include <string>
#include <vector>

// What the stand-in daemon holds at one moment, read through its control commands and its state: the
// truth a client's screens are compared with.
struct DaemonTruth {
    struct Route {
        // "personal", "platform" or "service": which kind of start made it.
        std::string origin;
        VeltraneRoute route;
    };

    static DaemonTruth read(HostedDaemon &daemon);

    // The route's status; inactive for a route the daemon does not hold.
    UserRouteStatus status(qint64 routeId) const;
    // The routes of `origin` whose status is other than inactive.
    std::vector<VeltraneRoute> live(const std::string &origin) const;

    // Nothing under way will change by itself.
    bool settled = false;
    std::vector<Route> routes;
    // The signed-in account's stored platform routes by key.
    QMap<qint64, VeltranePlatformRouteConstraint> platformRoutes;
    SDKConfig config;
};
