/*
 * Converts the daemon's self-description and its log to and from JSON, tolerating absent fields in
 * the first and requiring both texts in the second.
 */
#include "models/service_info_model.h"

#include "models/base_model.h"

using Json = nlohmann::ordered_json;

ServiceInfo::ServiceInfo(const Json &json)
{
    const JsonObjectReader object(json);
    preBootError = object.optionalText("preBootError");
    // Absence is not kept for this field: a missing or null value becomes an empty string, and
    // toJson then writes "" where preBootError would give null.
    ciCommitSHA = object.optionalText("ciCommitSHA").value_or(QString());
}

Json ServiceInfo::toJson() const
{
    Json json = Json::object();
    json["preBootError"] = optionalTextJson(preBootError);
    json["ciCommitSHA"] = ciCommitSHA.toStdString();
    return json;
}

ServiceLog::ServiceLog(const Json &json)
{
    const JsonObjectReader object(json);
    content = object.text("content");
    platform = object.text("platform");
}

Json ServiceLog::toJson() const
{
    Json json = Json::object();
    json["content"] = content.toStdString();
    json["platform"] = platform.toStdString();
    return json;
}
