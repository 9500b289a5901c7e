#include "app/rpc_client/masked_json.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Json = nlohmann::ordered_json;

constexpr std::array<std::string_view, 2> kSecrets {"value", "mfaId"};

// Documents whose compact text holds escapes, characters of one to four bytes, numbers of every kind,
// empty and nested containers, and secrets at several depths, one of them a whole object.
std::vector<Json> documents()
{
    return {
        Json::object(),
        Json::array(),
        Json {{"a", "line\nbreak \"quoted\" \\ tab\t \u0001"}, {"b", {1, -2, 3.5, 1e300, true, false, nullptr}}},
        Json {{"text", "S\u00e3o Tom\u00e9 \u2014 \U0001F30D \u00e9\u00e9\u00e9"},
            {"empty", {{"o", Json::object()}, {"a", Json::array()}}}},
        Json {{"token", {{"expires", 1}, {"value", "tok-SECRET-1"}}}, {"list", {{{"mfaId", "mfa-SECRET-1"}}}}},
        Json {{"mfaId", {{"nested", "mfa-SECRET-2"}}}, {"value", {"tok-SECRET-2", 7}}, {"tail", std::string(200, 'x')}},
        Json {{"long", std::string(300, 'y') + "\u00e9\U0001F600"}, {"value", "tok-SECRET-3"}},
    };
}

// What the masked text must be: the document with every secret replaced, written by dump().
Json masked(Json json)
{
    if (json.is_object()) {
        for (auto &[key, value] : json.items())
            value = std::ranges::find(kSecrets, key) != kSecrets.end() ? Json("***") : masked(std::move(value));
    } else if (json.is_array()) {
        for (auto &element : json)
            element = masked(std::move(element));
    }
    return json;
}

TEST(MaskedJsonText, WritesWhatDumpWritesWithEverySecretMasked)
{
    for (const Json &document : documents()) {
        const std::string text = maskedJsonText(document, kSecrets);
        EXPECT_EQ(text, masked(document).dump());
        EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    }
}

TEST(MaskedJsonText, ACutTextIsTheStartOfTheWholeAndShowsNoSecret)
{
    for (const Json &document : documents()) {
        const std::string whole = maskedJsonText(document, kSecrets);
        for (std::size_t limit = 0; limit <= whole.size() + 1; ++limit) {
            const std::string cut = maskedJsonText(document, kSecrets, limit);
            ASSERT_TRUE(whole.starts_with(cut)) << limit << ": " << cut;
            // Either all of it, or more than the limit, so that the reader can tell that more followed.
            EXPECT_TRUE(cut == whole || cut.size() > limit) << limit << ": " << cut;
            // Never inside a character: the next byte, if any, starts one.
            if (cut.size() < whole.size()) {
                EXPECT_NE(static_cast<unsigned char>(whole[cut.size()]) & 0xC0, 0x80) << limit;
            }
        }
    }
}

TEST(MaskedJsonText, ALongTextIsWrittenOnlyAsFarAsTheLimit)
{
    const Json document {{"content", std::string(1 << 20, 'c')}};
    EXPECT_LT(maskedJsonText(document, kSecrets, 100).size(), 120u);
}

} // namespace
