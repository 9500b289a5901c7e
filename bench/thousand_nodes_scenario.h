#pragma once

#include <QString>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>

// The stand-in daemon's built-in scenario (VELTRANE_SCENARIO_FILE) with its nodes replaced by
// `count` nodes spread over the globe: every node a pu node, every third a master, every fourth a
// zurazavu. Written into `dir`; returns the file's path.
inline QString writeScenario(const QTemporaryDir &dir, int count)
{
    std::ifstream builtIn(VELTRANE_SCENARIO_FILE);
    nlohmann::ordered_json scenario = nlohmann::ordered_json::parse(builtIn);
    static const char *const continents[] = {"Europe", "Asia", "Africa", "North America", "South America", "Oceania"};
    nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i) {
        nlohmann::ordered_json lists = {"pu"};
        if (i % 3 == 0)
            lists.push_back("master");
        if (i % 4 == 0)
            lists.push_back("zurazavu");
        char id[25];
        std::snprintf(id, sizeof id, "%024x", i + 1);
        nodes.push_back({{"lists", lists},
            {"node",
                {{"_id", id}, {"address", "10." + std::to_string(i / 250) + "." + std::to_string(i % 250) + ".1"},
                    {"masterCompatible", i % 3 == 0}, {"status", {{"active", true}}},
                    {"location",
                        {{"city", "City " + std::to_string(i)}, {"country", "Country " + std::to_string(i % 120)},
                            {"continent", continents[i % 6]}, {"lat", -60.0 + (i * 37 % 1300) / 10.0},
                            {"lng", -180.0 + (i * 53 % 3600) / 10.0}}}}}});
    }
    scenario["nodes"] = nodes;
    const QString path = dir.filePath(QStringLiteral("thousand_nodes.json"));
    std::ofstream(path.toStdString()) << scenario.dump();
    return path;
}
