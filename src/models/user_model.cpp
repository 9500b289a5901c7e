/*
 * Fills a user from five required texts and keeps a copy of the whole object once its nesting is
 * checked.
 */
#include "models/user_model.h"

#include "models/base_model.h"

VeltraneUser::VeltraneUser(const nlohmann::ordered_json &json)
{
    const JsonObjectReader object(json);
    requireNestingWithin(json, {});
    id = object.text("_id");
    name = object.text("name");
    email = object.text("email");
    plan = object.text("plan");
    cancels = object.text("cancels");
    rawData = json;
}
