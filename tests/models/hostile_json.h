#pragma once

#include "models/base_model.h"
#include "models/json_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Values of every JSON type and extreme: a record fed any of them must fail with a DecodingError or
// be built, never crash or throw anything else.
inline std::vector<Json> hostileValues()
{
    Json deepObject = Json::object();
    for (int level = 0; level < 1000; ++level)
        deepObject = Json {{"k", std::move(deepObject)}};
    return {nullptr, true, false, 0, -1, 1.5, parse("18446744073709551615"), parse("-9223372036854775808"),
        parse("1e308"), "", "text", Json::array(), Json::array({nullptr}), Json::object(), parse(R"({"_id": null})"),
        deeplyNested(1000), deepObject};
}

// `valid` with the value at each path, at every depth, replaced by each hostile value or removed.
inline std::vector<Json> mutationsOf(const Json &valid)
{
    std::vector<Json> result;
    const std::function<void(Json &, Json &)> visit = [&](Json &root, Json &node) {
        if (!node.is_structured())
            return;
        std::vector<std::string> keys;
        if (node.is_object()) {
            for (const auto &item : node.items())
                keys.push_back(item.key());
        }
        const std::size_t count = node.is_array() ? node.size() : keys.size();
        for (std::size_t i = 0; i < count; ++i) {
            Json &child = node.is_array() ? node[i] : node[keys[i]];
            const Json original = child;
            for (const Json &value : hostileValues()) {
                child = value;
                result.push_back(root);
            }
            child = original;
            visit(root, child);
        }
        if (node.is_object()) {
            for (const std::string &key : keys) {
                const Json original = node[key];
                node.erase(key);
                result.push_back(root);
                node[key] = original;
            }
        }
    };
    Json root = valid;
    visit(root, root);
    for (const Json &value : hostileValues())
        result.push_back(value);
    return result;
}

// Runs `read` on every mutation of `valid`; only a DecodingError may escape.
template <typename Read> void expectOnlyDecodingErrors(const Json &valid, Read read)
{
    for (const Json &input : mutationsOf(valid)) {
        try {
            read(input);
        } catch (const DecodingError &) {
        } catch (const std::exception &error) {
            ADD_FAILURE() << "unexpected " << error.what() << " for " << input.dump().substr(0, 200);
        }
    }
}
