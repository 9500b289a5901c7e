#pragma once

#include "models/route_constraint_model.h"
#include "models/route_model.h"
#include "shared/utils.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

// What storing a platform route does with its entry. `delete_` travels as "delete".
enum class SetPlatformConstraintCommand { add, delete_, deleteAll };

std::string_view toString(SetPlatformConstraintCommand command);
template <> std::optional<SetPlatformConstraintCommand> fromString<SetPlatformConstraintCommand>(std::string_view name);

// One protocol rule of a platform route; the lists hold addresses or ports as the user typed them.
struct VeltranePlatformProtocolConstraint {
    VeltranePlatformProtocolConstraint() = default;
    // List elements of any type become their text form; throws RecordDecodingError for a present
    // value of the wrong type.
    explicit VeltranePlatformProtocolConstraint(const nlohmann::ordered_json &json);

    // Only the keys that are set and not empty, in the order "name", "saddr", "sport", "daddr",
    // "dport", "not daddr", "not dport".
    nlohmann::ordered_json toJson() const;
    QString toString() const;

    bool operator==(const VeltranePlatformProtocolConstraint &) const = default;

    std::optional<QString> name;
    std::optional<QStringList> daddr;
    std::optional<QStringList> dport;
    std::optional<QStringList> saddr;
    std::optional<QStringList> sport;
    std::optional<QStringList> notDaddr;
    std::optional<QStringList> notDport;
};

// Whether a platform route's stored route is read.
struct RouteDecoding {
    bool decodeRoute = false;
};

// Whether a platform route's route, refresh period and start-on-boot flag are written. Without it the
// form carries an empty route, "Off" and false, which is what starting a route sends.
struct RouteEncoding {
    bool encodeRoute = false;
};

// The configuration of one platform route.
struct VeltranePlatformRouteConstraint {
    VeltranePlatformRouteConstraint() = default;
    // Throws RecordDecodingError when a required key is missing or has the wrong type.
    explicit VeltranePlatformRouteConstraint(const nlohmann::ordered_json &json, RouteDecoding decoding = {});

    nlohmann::ordered_json toJson(RouteEncoding encoding = {}) const;
    QString toString() const;

    bool operator==(const VeltranePlatformRouteConstraint &) const = default;

    qint64 id = 0;
    std::optional<QString> filterName;
    VeltraneRouteConstraint veltraneRouteConstraint;
    // The route last started for this platform route.
    std::optional<VeltraneRoute> route;
    QList<VeltranePlatformProtocolConstraint> protocols;
    QString dataSource;
    QString dataSourceFilter;
    // A period name of the periodic refresh; "Off" refreshes never.
    QString refreshPeriod = QStringLiteral("Off");
    bool startOnBoot = false;
};
