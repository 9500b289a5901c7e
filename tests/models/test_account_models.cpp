/*
 * Checks how user, version, configuration, service and coordinate records are read from JSON or
 * text and written back. The cases share no state. Most go through a table of inputs, and where a
 * record must be refused, the line after the construction reports a failure, since it is reached
 * only if nothing was thrown. The caught error's key must then name the field that was broken, so
 * a refusal for some other reason does not pass.
 */
#include "models/application_mode.h"
#include "models/base_model.h"
#include "models/lat_long.h"
#include "models/sdk_config_model.h"
#include "models/service_info_model.h"
#include "models/user_model.h"
#include "models/version_model.h"

#include "models/json_fixtures.h"
#include "support/run_task.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(VeltraneUser, ReadsFieldsAndKeepsTheObject)
{
    const Json json = parse(R"({"_id": "u1", "name": "Ada", "email": "ada@example.org", "plan": "Pro",
                                "cancels": "never", "settings": {"theme": "dark"}})");
    const VeltraneUser user(json);
    EXPECT_EQ(user.id, "u1");
    EXPECT_EQ(user.name, "Ada");
    EXPECT_EQ(user.email, "ada@example.org");
    EXPECT_EQ(user.plan, "Pro");
    EXPECT_EQ(user.cancels, "never");
    // Json keeps insertion order, so comparing the dumps checks the key order and also that
    // "settings", which has no member checked here, is written back.
    EXPECT_EQ(user.toJson().dump(), json.dump());
    EXPECT_EQ(VeltraneUser(user.toJson()), user);

    // Five keys with three bad values each give 15 broken users: the key removed, set to null, or
    // set to a number where text is required.
    for (const char *key : {"_id", "name", "email", "plan", "cancels"}) {
        for (const Json &bad : {missing(), Json(nullptr), Json(1)}) {
            try {
                VeltraneUser broken(with(json, key, bad));
                ADD_FAILURE() << key << " " << bad.dump();
            } catch (const RecordDecodingError &error) {
                EXPECT_EQ(error.key(), key);
            }
        }
    }
}

TEST(VeltraneVersion, ComputesItsNumberFromTheTag)
{
    struct Row {
        const char *tag;
        qint64 number;
        bool logged;
    };
    const Row rows[] = {
        {"3.2.15", 3 * 1000000 + 2 * 1000 + 15, false},
        {"1.2.3.4", 1002003, false},
        {"0.0.0", 0, false},
        {"3.2", 0, true},
        {"1.x.3", 0, true},
        {"1.-2.3", 0, true},
        {"1. 2.3", 0, true},
        {"", 0, true},
        {"99999999999999999999.0.0", 0, true},
    };
    for (const Row &row : rows) {
        // The capture spans the construction alone, so the message has to be printed by the
        // constructor and not by the later call of number().
        testing::internal::CaptureStdout();
        const VeltraneVersion version(parse(R"({"tag": ")" + std::string(row.tag) + R"("})"));
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(version.number(), row.number) << row.tag;
        EXPECT_EQ(output.find("Unknown version number from platform API: " + std::string(row.tag)) != std::string::npos,
            row.logged)
            << row.tag << ": " << output;
    }
}

TEST(VeltraneVersion, OptionalKeysDefaultToEmptyButMustBeTextWhenPresent)
{
    const VeltraneVersion bare(parse(R"({"tag": "1.0.0"})"));
    // The id is read from "_id" but written as "id". Keys that were absent are written as empty
    // texts.
    EXPECT_EQ(bare.toJson().dump(), R"({"tag":"1.0.0","url":"","platform":"","note":"","id":"","status":""})");
    EXPECT_EQ(bare.toString(), "1.0.0");

    const VeltraneVersion full(parse(R"({"status": "published", "_id": "v9", "tag": "2.0.1", "url": "u",
                                         "platform": "linux", "note": "n"})"));
    // The written order is fixed: "status" comes first in the input and last in the output.
    EXPECT_EQ(full.toJson().dump(),
        R"({"tag":"2.0.1","url":"u","platform":"linux","note":"n","id":"v9","status":"published"})");

    // A null is not taken as absent. with() removes a key only for a discarded value, so here the
    // key stays and holds null, which even the optional keys refuse.
    for (const char *key : {"tag", "_id", "url", "platform", "note", "status"}) {
        try {
            VeltraneVersion broken(with(parse(R"({"tag": "1.0.0"})"), key, nullptr));
            ADD_FAILURE() << key;
        } catch (const RecordDecodingError &error) {
            EXPECT_EQ(error.key(), key);
        }
    }
}

TEST(VeltraneVersion, CurrentAppVersionCarriesOnlyTheTag)
{
    const VeltraneVersion current = runTask(VeltraneVersion::currentAppVersion());
    EXPECT_FALSE(current.tag.isEmpty());
    // A tag that cannot be parsed counts as 0, so this also shows that the built-in version has
    // three numeric parts.
    EXPECT_GT(current.number(), 0);
    EXPECT_TRUE(current.id.isEmpty());
    EXPECT_TRUE(current.url.isEmpty());
}

TEST(SDKConfig, ReadsWritesAndRejectsUnknownLevels)
{
    const SDKConfig config = SDKConfig::fromJson(parse(R"({"sdkNodePort": 9000, "logLevel": "Warning"})"));
    EXPECT_EQ(config.logLevel, SDKLogLevel::Warning);
    EXPECT_EQ(config.sdkNodePort, 9000);
    EXPECT_EQ(config.toJson().dump(), R"({"logLevel":"Warning","sdkNodePort":9000})");
    EXPECT_EQ(SDKConfig::fromJson(config.toJson()), config);
    EXPECT_EQ(config.clone(), config);
    // The port may be absent and is then written as an explicit null, while the level is required,
    // as the empty object in the rows below shows.
    EXPECT_EQ(SDKConfig::fromJson(parse(R"({"logLevel": "None"})")).toJson().dump(),
        R"({"logLevel":"None","sdkNodePort":null})");

    struct Row {
        const char *json;
        std::string key;
    };
    // Level names are matched by case, so "warning" fails although "Warning" is read. 1e300 and
    // 99999999999 are valid JSON numbers but must be refused as ports, not narrowed to some other
    // value.
    const Row rows[] = {
        {R"({"logLevel": "Verbose"})", "logLevel"},
        {R"({"logLevel": "warning"})", "logLevel"},
        {R"({"logLevel": 3})", "logLevel"},
        {R"({})", "logLevel"},
        {R"({"logLevel": "Info", "sdkNodePort": "9000"})", "sdkNodePort"},
        {R"({"logLevel": "Info", "sdkNodePort": 1e300})", "sdkNodePort"},
        {R"({"logLevel": "Info", "sdkNodePort": 99999999999})", "sdkNodePort"},
    };
    for (const Row &row : rows) {
        try {
            SDKConfig::fromJson(parse(row.json));
            ADD_FAILURE() << row.json;
        } catch (const RecordDecodingError &error) {
            EXPECT_EQ(error.key(), row.key) << row.json;
        }
    }
}

// A flag of another type, such as 1 or "true", turns the setting off without an error. Only a
// value that is not an object, like the array at the end, is refused.
TEST(VeltraneSDKConnSettings, FlagsAreOnOnlyForTheLiteralTrue)
{
    struct Row {
        const char *json;
        bool autoReconnect, killSwitch;
    };
    const Row rows[] = {
        {R"({"autoReconnect": true, "killSwitch": true})", true, true},
        {R"({"autoReconnect": true, "killSwitch": "true"})", true, false},
        {R"({"autoReconnect": 1, "killSwitch": null})", false, false},
        {R"({})", false, false},
    };
    for (const Row &row : rows) {
        const VeltraneSDKConnSettings settings(parse(row.json));
        EXPECT_EQ(settings.autoReconnect, row.autoReconnect) << row.json;
        EXPECT_EQ(settings.killSwitch, row.killSwitch) << row.json;
    }
    EXPECT_EQ(VeltraneSDKConnSettings(true, false).toJson().dump(), R"({"autoReconnect":true,"killSwitch":false})");
    EXPECT_THROW(VeltraneSDKConnSettings(Json::array()), DecodingError);
}

TEST(ServiceInfo, DefaultsMissingOrNullValues)
{
    // An absent error stays distinct from an empty one, as nullopt, whereas an absent commit
    // becomes an empty text.
    const ServiceInfo empty(parse("{}"));
    EXPECT_EQ(empty.preBootError, std::nullopt);
    EXPECT_EQ(empty.ciCommitSHA, "");
    const ServiceInfo full(parse(R"({"preBootError": "no tun", "ciCommitSHA": "a1b2c3"})"));
    EXPECT_EQ(full.preBootError, "no tun");
    EXPECT_EQ(full.ciCommitSHA, "a1b2c3");
    EXPECT_EQ(ServiceInfo(full.toJson()), full);
    // A commit made only of digits must still arrive as text; a JSON number is not converted.
    EXPECT_THROW(ServiceInfo(parse(R"({"ciCommitSHA": 123456})")), DecodingError);

    const ServiceLog log(parse(R"({"content": "line", "platform": "linux"})"));
    EXPECT_EQ(ServiceLog(log.toJson()), log);
    EXPECT_THROW(ServiceLog(parse(R"({"content": "line"})")), DecodingError);
}

// Lookup is by exact case and reports an unknown name as nullopt instead of throwing.
TEST(ApplicationMode, TravelsByMemberName)
{
    EXPECT_EQ(toString(ApplicationMode::shroudPlatform), "shroudPlatform");
    EXPECT_EQ(fromString<ApplicationMode>("umbralServices"), ApplicationMode::umbralServices);
    EXPECT_EQ(fromString<ApplicationMode>("UmbralServices"), std::nullopt);
}

TEST(LatLong, ReadsLongitudeFirst)
{
    // The text has the longitude first, but the struct is initialised with the latitude first. So
    // "1, 2, 3" is longitude 1 and latitude 2, equal to LatLong {2, 1}; the blank after the comma
    // is accepted and the third part ignored.
    const LatLong point = LatLong::fromString("-169.68,83.68");
    EXPECT_DOUBLE_EQ(point.latitude, 83.68);
    EXPECT_DOUBLE_EQ(point.longitude, -169.68);
    EXPECT_EQ(point.toString(), "LatLong(latitude: 83.68, longitude: -169.68)");
    EXPECT_EQ(LatLong::fromString("1, 2, 3"), (LatLong {2, 1}));
    EXPECT_EQ((LatLong {1, 0}).toString(), "LatLong(latitude: 1.0, longitude: 0.0)");

    // Number parsers commonly accept "nan" and "inf", so these need a check of their own. 1e400 is
    // beyond the range of a double and must fail instead of becoming infinite.
    for (const char *bad : {"", "12.5", "a,1", "1,b", ",", "1;2", "nan,1", "1,nan", "inf,1", "1,-inf", "1e400,1"})
        EXPECT_THROW(LatLong::fromString(bad), LatLongFormatError) << bad;
}

// Equality follows floating-point comparison, where NaN differs even from itself, so such a point
// cannot be found again by value.
TEST(LatLong, ANanCoordinateEqualsNothing)
{
    const LatLong nan {std::numeric_limits<double>::quiet_NaN(), 0};
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE((LatLong {1, 2}) == (LatLong {1, 2}));
    EXPECT_FALSE((LatLong {1, 2}) == (LatLong {2, 1}));
}

} // namespace
