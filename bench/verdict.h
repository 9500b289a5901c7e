#pragma once

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

// Each benchmark's verdict against its target, printed after the figures so that a run reads as a
// list of met and missed targets.
class Verdicts {
public:
    static void atMost(const std::string &what, double value, double limit, const char *unit)
    {
        record(value <= limit, what, value, "<=", limit, unit);
    }
    static void below(const std::string &what, double value, double limit, const char *unit)
    {
        record(value < limit, what, value, "<", limit, unit);
    }
    static void above(const std::string &what, double value, double limit, const char *unit)
    {
        record(value > limit, what, value, ">", limit, unit);
    }
    // Work that did not come to its end leaves no figure to judge: a miss all the same.
    static void failed(const std::string &what) { lines().push_back("MISSED  " + what); }
    // A figure without a target of its own, shown beside the others for comparison.
    static void figure(const std::string &what, double value, const char *unit)
    {
        char line[256];
        std::snprintf(line, sizeof line, "INFO    %s: %.3g%s", what.c_str(), value, unit);
        lines().emplace_back(line);
    }

    static void print(std::ostream &out)
    {
        if (lines().empty())
            return;
        out << "\nVerdicts:\n";
        for (const std::string &line : lines())
            out << "  " << line << '\n';
        out.flush();
    }

private:
    static void record(
        bool met, const std::string &what, double value, const char *relation, double limit, const char *unit)
    {
        char line[256];
        std::snprintf(line, sizeof line, "%s  %s: %.3g%s, target %s %.3g%s", met ? "MET   " : "MISSED", what.c_str(),
            value, unit, relation, limit, unit);
        lines().emplace_back(line);
    }

    static std::vector<std::string> &lines()
    {
        static std::vector<std::string> recorded;
        return recorded;
    }
};
