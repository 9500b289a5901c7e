/*
 * Builds the payloads of those requests whose toJson() is not inline in the header. The fields set
 * by the constructors become members of one flat JSON object; enums go out in their toString form
 * and QString texts as UTF-8.
 */
#include "procedures/rpc_procedure_requests.h"

using Json = nlohmann::ordered_json;

Json PGetNodeListRequest::toJson() const
{
    // The inner braces pair a string with a value, which nlohmann reads as an object member, not
    // as an array.
    return Json {{"type", toString(type)}};
}

Json PGetRouteRequest::toJson() const
{
    return Json {{"routeId", routeId}};
}

Json PStopRouteRequest::toJson() const
{
    return Json {{"routeId", routeId}};
}

Json PRestartRouteRequest::toJson() const
{
    return Json {{"routeID", routeId}};
}

Json PStartRouteRequest::toJson() const
{
    // The type held in target decides the mode: once get_if finds no route constraint, std::get
    // takes the service.
    if (const auto *routeConstraint = std::get_if<VeltraneRouteConstraint>(&target))
        return Json {{"mode", toString(VeltraneMode::privacy)}, {"routeConstraint", routeConstraint->toJson()}};
    return Json {
        {"mode", toString(VeltraneMode::tunnel)}, {"service", std::get<VeltraneTenantAccess>(target).toJson()}};
}

Json PStartUserRouteInfoFromConfigRequest::toJson() const
{
    return Json {{"multiRouteConstraints", constraint.toJson()}};
}

Json PSetPlatformRoutesRequest::toJson() const
{
    Json json = Json::object();
    // Json(nullptr) gives both branches of the conditional the same type.
    json["platformrouteConstraint"] = constraint ? constraint->toJson({.encodeRoute = true}) : Json(nullptr);
    json["key"] = key ? Json(*key) : Json(nullptr);
    json["command"] = toString(command);
    return json;
}

Json PSaveApplicationModeRequest::toJson() const
{
    return Json {{"applicationMode", toString(applicationMode)}};
}

Json PUserLoginRequest::toJson() const
{
    return Json {{"email", email.toStdString()}, {"password", password.toStdString()}};
}

Json PUserResponseMFARequest::toJson() const
{
    // The type is fixed, so mfaResponse has to be a TOTP code.
    return Json {{"mfaId", mfaId.toStdString()}, {"mfaType", "totp"}, {"mfaResponse", mfaResponse.toStdString()}};
}

Json PUserLoginWithSSORequest::toJson() const
{
    return Json {{"email", email.toStdString()}};
}

Json PUserSSOGetTokenRequest::toJson() const
{
    return Json {{"sessionID", sessionID.toStdString()}};
}
