/*
 * Builds the texts for one route of the platform routes table: the hop summary, the bracketed list
 * of protocol rules, and the labels of the connect and bulk buttons. The functions keep no state,
 * so a row can call them on each refresh. The two label functions return translation keys, which
 * the caller still has to translate.
 */
#include "app/screens/main_page/shroud_platform/platform_route_texts.h"

#include "i18n/locale_settings.h"

#include <QStringList>

#include <array>
#include <utility>

namespace {

// The hops in the order the summary lists them; Master is slot ps1 and Slave ps2.
constexpr std::array<std::pair<const char *, NodeRole>, 5> kSummaryHops {{
    {"Pu1", NodeRole::pu1},
    {"Pu2", NodeRole::pu2},
    {"Master", NodeRole::master},
    {"Slave", NodeRole::slave},
    {"Holo", NodeRole::holo},
}};

// The first value set wins, in the order country, ip, continent, so a hop with country "DE" and an
// ip shows just "DE". Only an ip is looked up, to add its country in brackets.
QString hopText(const VeltraneNodeConstraint &hop, const std::optional<QString> &address, const NodeLookup &lookup)
{
    QString choice;
    if (!hop.country && !hop.ip && !hop.continent)
        choice = translate(u"umbral_access.advanced.automatic");
    else if (hop.country)
        choice = *hop.country;
    else if (hop.ip)
        choice = *hop.ip + QStringLiteral(" (") + lookup(*hop.ip).country + QLatin1Char(')');
    else
        choice = *hop.continent;
    // Empty when the route has no running record or the record reports no address for this hop.
    if (!address)
        return choice;
    return choice + QStringLiteral(" \n  ")
        + translate(u"umbral_access.current_info", {{QStringLiteral("info"), *address}});
}

} // namespace

QString nodeSummary(
    const VeltraneRouteConstraint &constraint, const std::optional<VeltraneRoute> &running, const NodeLookup &lookup)
{
    QString text;
    for (const auto &[label, role] : kSummaryHops) {
        const std::optional<QString> address = running ? running->address(role) : std::nullopt;
        text += QStringLiteral("    ") + QLatin1String(label) + QStringLiteral(": ")
            + hopText(constraint.slot(role), address, lookup) + QLatin1Char('\n');
    }
    // Each hop ends in a line break, so these blanks form a last line of their own.
    return text + QStringLiteral("    ");
}

QString destinationFilterText(const QList<VeltranePlatformProtocolConstraint> &protocols)
{
    // Without this an empty list would come out as "[]".
    if (protocols.isEmpty())
        return {};
    QStringList rules;
    for (const VeltranePlatformProtocolConstraint &rule : protocols)
        rules.append(rule.toString());
    return QLatin1Char('[') + rules.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QStringView connectLabelKey(UserRouteStatus status)
{
    switch (status) {
    case UserRouteStatus::PENDING_START:
        return u"status.connecting";
    case UserRouteStatus::ROUTE_ACTIVE:
        return u"common.disconnect";
    case UserRouteStatus::PENDING_STOP:
        return u"status.disconnecting";
    case UserRouteStatus::ROUTE_INACTIVE:
        return u"common.connect";
    case UserRouteStatus::RECONNECTING:
    case UserRouteStatus::RECONNECTING_WITH_KILLSW:
    case UserRouteStatus::PENDING_RECONNECTION:
        break;
    }
    // Placed after the switch, so the three reconnecting states share it and the function returns
    // a key whatever value it is given.
    return u"status.reconnecting";
}

QStringView bulkLabelKey(MultirouteSelectionStatus offer)
{
    switch (offer) {
    case MultirouteSelectionStatus::connectAll:
        return u"shroud_platform.connect_all";
    case MultirouteSelectionStatus::disconnectAll:
        return u"shroud_platform.disconnect_all";
    case MultirouteSelectionStatus::connectSelected:
        break;
    case MultirouteSelectionStatus::disconnectSelected:
        return u"shroud_platform.disconnect_selected";
    }
    // Reached by connectSelected through its break, and by a value that matches no case.
    return u"shroud_platform.connect_selected";
}
